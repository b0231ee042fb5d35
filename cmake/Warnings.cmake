add_compile_options(-Wall -Wextra)
if(ZANTO_WERROR)
  add_compile_options(-Werror)
endif()
