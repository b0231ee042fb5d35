zanto_add_bench(messaging_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/messaging_bench.cpp
  LIBS zanto_messaging zanto_phonebook)
target_compile_definitions(messaging_bench PRIVATE
  ZANTO_SCHEMA_FILE="${CMAKE_SOURCE_DIR}/assets/database/schema.sql")
