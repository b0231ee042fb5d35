zanto_add_bench(log_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_bench.cpp LIBS zanto_engine)
