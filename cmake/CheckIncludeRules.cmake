# Fails when an include crosses a line of the build graph, or a file uses a name kept to a few
# files; run by ctest as pelqa_include_rules:
#   cmake -DSOURCE_DIR=<repository root> -P cmake/CheckIncludeRules.cmake
#
# The engines are plain C++ that any child program can carry and test on its own, so the shared
# blocks and every edition's filter see neither the channel, nor the child program, nor a plug-in,
# nor Qt; the parameter machinery in engines/common/params speaks the channel's texts and reads
# Qt resources but knows no child program or plug-in; a plug-in never links child code, nor a
# child program plug-in code; the widget styles stand below all of them; and the test hosts know
# the plug-ins only as a real host does.
# Tests and benchmarks (tests/, bench/ folders, plugins/testsupport and plugins/longrun) may use
# whatever they need.

# Each rule: a regular expression for the files (path from the root) and one for what they must
# not include ("child/Foo.h" or <QString>), then the reason shown with a violation.
set(rules
  "^engines/" "^\"appkit/" "the engines use nothing of the application kit (their worker pool is engines/common/pool)"
  "^engines/common/(pool/)?[^/]*$" "^\"(child|channel|plugins)/|^<Q" "shared engine blocks and the worker pool stay free of the channel, the child, the plug-ins and Qt"
  "^engines/common/params/" "^\"(child|plugins)/" "the parameter machinery knows no child program and no plug-in"
  "^engines/[^/]+/filter/" "^\"(child|channel|plugins)/|^<Q" "a drawing engine stays free of the channel, the child, the plug-ins and Qt"
  "^plugins/(aftereffects|master|openfx|runtime)/" "^\"(child|tools)/" "a plug-in never carries child or tool code"
  "^child/" "^\"(plugins|tools)/" "a child program carries no plug-in and no tool code"
  "^styles/" "^\"(channel|child|engines|plugins|tools)/" "the widget styles know nothing of the channel, the child, the engines, the plug-ins or the tools"
  "^tools/(ofxhost|aehost)/" "^\"(appkit|channel|child|engines|styles)/|^\"plugins/[^/]+/[^/]*\"$|^\"plugins/(master|runtime|testsupport)/" "a test host stands apart from our code and knows a plug-in only by its published API declarations (plugins/*/api), as a real host does"
  "^tools/" "^\"engines/" "the tools draw through child programs, never by calling an engine"
)

# Names that only some files may use: a regular expression for the files that may, the name, and
# the reason shown with a violation. Checked in engines/ outside tests and benchmarks.
set(names
  "^engines/common/(Parallel\\.h|pool/.*)$" "JobsPool" "the engines reach the worker pool only through engines/common/Parallel.h, which splits the work and meters it"
)

# Includes that cross a line today and are being moved; each entry is "<file>|<include>". An entry
# that no longer matches anything fails the check too, so that the list only ever shrinks.
set(pending
)

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/child/*.h" "${SOURCE_DIR}/child/*.cpp"
  "${SOURCE_DIR}/engines/*.h" "${SOURCE_DIR}/engines/*.cpp"
  "${SOURCE_DIR}/plugins/*.h" "${SOURCE_DIR}/plugins/*.cpp"
  "${SOURCE_DIR}/styles/*.h" "${SOURCE_DIR}/styles/*.cpp"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")

set(violations "")
set(used_pending "")
list(LENGTH rules rule_items)
math(EXPR last_rule "${rule_items} / 3 - 1")
foreach(file IN LISTS files)
  if(file MATCHES "/(tests|bench)/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<][^\">]*[\">]" included "${line}")
    foreach(i RANGE ${last_rule})
      math(EXPR f "${i} * 3")
      math(EXPR g "${i} * 3 + 1")
      math(EXPR r "${i} * 3 + 2")
      list(GET rules ${f} files_re)
      list(GET rules ${g} include_re)
      list(GET rules ${r} reason)
      if(file MATCHES "${files_re}" AND included MATCHES "${include_re}")
        if("${file}|${included}" IN_LIST pending)
          list(APPEND used_pending "${file}|${included}")
        else()
          string(APPEND violations "  ${file}: #include ${included}  (${reason})\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH names name_items)
math(EXPR last_name "${name_items} / 3 - 1")
foreach(file IN LISTS files)
  if(NOT file MATCHES "^engines/" OR file MATCHES "/(tests|bench)/")
    continue()
  endif()
  foreach(i RANGE ${last_name})
    math(EXPR f "${i} * 3")
    math(EXPR n "${i} * 3 + 1")
    math(EXPR r "${i} * 3 + 2")
    list(GET names ${f} allowed_re)
    list(GET names ${n} name)
    list(GET names ${r} reason)
    if(NOT file MATCHES "${allowed_re}")
      file(STRINGS "${SOURCE_DIR}/${file}" uses REGEX "${name}")
      if(uses)
        string(APPEND violations "  ${file}: uses ${name}  (${reason})\n")
      endif()
    endif()
  endforeach()
endforeach()

foreach(entry IN LISTS pending)
  if(NOT entry IN_LIST used_pending)
    string(APPEND violations "  ${entry}: listed as pending in cmake/CheckIncludeRules.cmake but no longer there: remove the entry\n")
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that cross the build graph's lines:\n${violations}")
endif()
list(LENGTH files checked)
message(STATUS "Include rules hold (${checked} files)")
