zanto_add_bench(inf_scan_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/inf_scan_bench.cpp
  LIBS zanto_driverremoval)
