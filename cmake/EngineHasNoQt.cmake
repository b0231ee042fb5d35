# The engine and the platform layer never include a Qt header: they build and
# are tested without a GUI. Checked at configure time over their sources.
foreach(target zanto_platform zanto_engine)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(STRINGS ${path} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
    if(qt_includes)
      message(FATAL_ERROR "${source} is part of ${target} and includes Qt: ${qt_includes}")
    endif()
  endforeach()
endforeach()
