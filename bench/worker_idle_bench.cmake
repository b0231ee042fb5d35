zanto_add_bench(worker_idle_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/worker_idle_bench.cpp
  LIBS zanto_engine zanto_modemsim)
