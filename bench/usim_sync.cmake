zanto_add_bench(usim_sync_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/usim_sync_bench.cpp
  LIBS zanto_engine zanto_modemsim)
target_compile_definitions(usim_sync_bench PRIVATE
  ZANTO_SCHEMA_FILE="${CMAKE_SOURCE_DIR}/assets/database/schema.sql")
