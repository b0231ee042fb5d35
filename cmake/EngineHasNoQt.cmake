# The engine libraries never include a Qt header: they build and are tested
# without a GUI. The link library includes nothing but itself, the platform
# layer and the log core, so that the AT terminal can link it alone; the AT
# terminal (its session and its window) includes nothing of Zanto beyond the
# link and the window kit's dialog units and fonts, and the driver-removal
# library nothing beyond the platform layer.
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
zanto_check_includes(zanto_atterm "\"(modem|settings|status|session|startup|gui|ui|driverremoval)/"
  "includes more than the terminal's own code, the link, the platform layer and the log core")
zanto_check_includes(zanto_driverremoval "\"(link|log|modem|settings|status|session|startup|gui|ui|atterm)/"
  "includes more than the removal's own code and the platform layer")
if(TARGET zanto_atterm_window)
  zanto_check_includes(zanto_atterm_window
    "\"(modem|settings|status|session|startup|driverremoval|gui/(debug_screen|main_window|pin|shell|tray))/"
    "includes more than the terminal, the link and the window kit")
  # Nothing of Zanto's windows or engine may reach the terminal program.
  foreach(target zanto_atterm zanto_atterm_window Brisel)
    if(TARGET ${target})
      get_target_property(libraries ${target} LINK_LIBRARIES)
      foreach(library IN LISTS libraries)
        if(library MATCHES "^zanto_" AND NOT library MATCHES "^zanto_(atterm|atterm_window|link|log|platform|ui)$")
          message(FATAL_ERROR "${target} links ${library}: the AT terminal links nothing else of Zanto")
        endif()
      endforeach()
    endif()
  endforeach()
endif()
