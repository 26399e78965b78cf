# Fails when a file of the core or of the command-line tool reaches into a window layer: an
# include of a Qt Widgets or Qt Gui header in any spelling (<QtWidgets/QWidget>, <QWidget>,
# <qwidget.h>, <QtGui>, "QtGui/qpainter.h"), or of a header of our own window library (and, for
# the core, of the command-line tool). The compiler cannot catch the Qt ones: every Qt module's
# headers sit side by side, so they resolve even for a target that does not link the module.
#
# cmake -DROOT=<tree> -DQT_GUI_HEADERS=<dir> -DQT_WIDGETS_HEADERS=<dir> -P check_layers.cmake

foreach(variable ROOT QT_GUI_HEADERS QT_WIDGETS_HEADERS)
  if(NOT IS_DIRECTORY "${${variable}}")
    message(FATAL_ERROR "${variable} is not a folder: '${${variable}}'")
  endif()
endforeach()

# Every header name of the two modules, lower-cased, so that a class name in another letter case
# (as a case-insensitive file system would take it) is caught too.
set(forbidden_names qtgui qtwidgets)
foreach(dir "${QT_GUI_HEADERS}" "${QT_WIDGETS_HEADERS}")
  file(GLOB headers RELATIVE "${dir}" "${dir}/*")
  list(LENGTH headers count)
  if(count LESS 50)
    message(FATAL_ERROR "${dir} holds only ${count} headers; not a Qt module's header folder")
  endif()
  foreach(header IN LISTS headers)
    string(TOLOWER "${header}" header)
    list(APPEND forbidden_names "${header}")
  endforeach()
endforeach()

set(violations "")
foreach(layer core cli)
  file(GLOB_RECURSE sources "${ROOT}/src/${layer}/*.h" "${ROOT}/src/${layer}/*.hpp" "${ROOT}/src/${layer}/*.cpp")
  if(layer STREQUAL "core")
    set(forbidden_prefixes "gui/" "cli/")
  else()
    set(forbidden_prefixes "gui/")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      string(REPLACE "\\" "/" path "${included}")
      string(TOLOWER "${path}" path)
      string(REGEX REPLACE "^(\\./)+" "" path "${path}")
      set(bad FALSE)
      # A module prefix names the module outright; a bare name is a header of the module when the
      # module's folder holds it.
      if(path MATCHES "^qt(gui|widgets)(/|$)")
        set(bad TRUE)
      elseif(NOT path MATCHES "/")
        list(FIND forbidden_names "${path}" found)
        if(found GREATER -1)
          set(bad TRUE)
        endif()
      endif()
      foreach(prefix IN LISTS forbidden_prefixes)
        if(path MATCHES "^${prefix}" OR path MATCHES "/src/${prefix}" OR path MATCHES "^(\\.\\./)+${prefix}")
          set(bad TRUE)
        endif()
      endforeach()
      if(bad)
        file(RELATIVE_PATH where "${ROOT}" "${source}")
        string(APPEND violations "  ${where}: #include ${included}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "The core and the command-line tool must not reach into a window layer:\n${violations}")
endif()
