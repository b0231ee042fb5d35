# The engine libraries never include a Qt header: they build and are tested
# without a GUI. The link library includes nothing but itself, the platform
# layer and the log core, so that the AT terminal can link it alone.
# Checked at configure time over the libraries' sources and the headers of
# their folders.

# Fails when a file of `target` includes a header matching `forbidden`.
function(zanto_check_includes target forbidden why)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    list(APPEND files ${path})
    get_filename_component(dir ${path} DIRECTORY)
    file(GLOB headers ${dir}/*.h)
    list(APPEND files ${headers})
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(path IN LISTS files)
    file(STRINGS ${path} bad REGEX "^[ \t]*#[ \t]*include[ \t]*${forbidden}")
    if(bad)
      message(FATAL_ERROR "${path} is part of ${target} and ${why}: ${bad}")
    endif()
  endforeach()
endfunction()

foreach(target IN LISTS ZANTO_ENGINE_LIBRARIES)
  zanto_check_includes(${target} "[<\"]Q" "includes Qt")
endforeach()
zanto_check_includes(zanto_link "\"(modem|settings|status|session|startup|gui|ui)/"
  "includes more than the link, the platform layer and the log core")
