zanto_add_bench(dialup_thread_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialup_thread_bench.cpp
  LIBS zanto_dialup zanto_modem)
# The in-memory dial-up service of the tests stands for the line.
target_include_directories(dialup_thread_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
