# Fails when code that runs inside a host writes to standard error or standard output other than
# through channel/StandardError.h; run by ctest as pelqa_standard_error_writes:
#   cmake -DSOURCE_DIR=<repository root> -P cmake/CheckStandardErrorWrites.cmake
#
# The plug-ins and the channel they carry share the host's standard streams. A host may have led
# them into a pipe whose reader has gone or a file at its file size limit; a write there raises
# SIGPIPE or SIGXFSZ, whose default action ends the host with its user's unsaved work. The one
# writer holds both signals back on its thread; any other write, a bare fprintf, a stream, a
# perror, a Qt message, would not. Tests, benchmarks, demos and fuzz drivers are programs of their
# own and may print as they like.

# What writes to a standard stream: a regular expression for a line (comments removed) and what it
# names in a violation.
set(writes
  "(^|[^A-Za-z0-9_])(stderr|stdout|STDERR_FILENO|STDOUT_FILENO|cerr|clog|cout|wcerr|wclog|wcout)([^A-Za-z0-9_]|$)" "a standard stream by name"
  "(^|[^A-Za-z0-9_])(printf|vprintf|puts|putchar|perror|psignal|psiginfo|syslog|vsyslog|err|errx|verr|verrx|warn|warnx|vwarn|vwarnx|error_at_line)[ \t]*\\(" "a C library call that prints on a standard stream"
  "(^|[^A-Za-z0-9_.>])(::)?error[ \t]*\\([^,()]*,[^,()]*," "the C library's error(), which prints on standard error"
  "(^|[^A-Za-z0-9_])(write|writev|pwrite|dprintf|vdprintf|send)[ \t]*\\([ \t]*[12][ \t]*," "a write to descriptor 1 or 2 by number"
  "/dev/(stderr|stdout|tty)|/(proc/self|dev)/fd/[12]([^0-9]|$)" "a standard stream by path"
  "(^|[^A-Za-z0-9_])q(C?(Debug|Info|Warning|Critical)|Fatal)[ \t]*\\(" "a Qt message, printed on standard error by default"
)

# Lines that may name a standard stream: a regular expression for the file, one for the line, and
# why. Each must still match somewhere, so that the list never outlives its reason.
set(allowed
  "^channel/StandardError\\.cpp$" "::write\\(STDERR_FILENO," "the one writer, which holds the signals"
  "^plugins/master/ChildTask\\.cpp$" "addclosefrom_np\\(.*STDERR_FILENO \\+ 1\\)" "names the last descriptor a child program keeps; writes nothing"
)

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Everything linked into the plug-in modules: the channel, the master side, both front ends and
# the runtime pieces.
set(globs "")
foreach(folder channel plugins/master plugins/openfx plugins/aftereffects plugins/runtime)
  foreach(ext h hpp inl c cc cpp mm)
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${globs})

set(violations "")
set(used_allowed "")
list(LENGTH writes write_items)
math(EXPR last_write "${write_items} / 2 - 1")
list(LENGTH allowed allowed_items)
math(EXPR last_allowed "${allowed_items} / 3 - 1")
set(checked 0)
foreach(file IN LISTS files)
  if(file MATCHES "/(tests|bench|demo|fuzz)/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(READ "${SOURCE_DIR}/${file}" text)
  # One list element per line: list separators and brackets in the code would split or join them.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(in_comment FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Comments name streams without writing to them.
    if(in_comment)
      string(FIND "${line}" "*/" close)
      if(close EQUAL -1)
        continue()
      endif()
      math(EXPR close "${close} + 2")
      string(SUBSTRING "${line}" ${close} -1 line)
      set(in_comment FALSE)
    endif()
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " line "${line}")
    string(FIND "${line}" "/*" open)
    if(NOT open EQUAL -1)
      string(SUBSTRING "${line}" 0 ${open} line)
      set(in_comment TRUE)
    endif()
    string(REGEX REPLACE "//.*$" "" line "${line}")
    foreach(i RANGE ${last_write})
      math(EXPR p "${i} * 2")
      math(EXPR w "${i} * 2 + 1")
      list(GET writes ${p} pattern)
      list(GET writes ${w} what)
      if(NOT line MATCHES "${pattern}")
        continue()
      endif()
      set(excused FALSE)
      foreach(j RANGE ${last_allowed})
        math(EXPR f "${j} * 3")
        math(EXPR l "${j} * 3 + 1")
        list(GET allowed ${f} file_re)
        list(GET allowed ${l} line_re)
        if(file MATCHES "${file_re}" AND line MATCHES "${line_re}")
          set(excused TRUE)
          list(APPEND used_allowed ${j})
        endif()
      endforeach()
      if(NOT excused)
        string(STRIP "${line}" shown)
        string(APPEND violations "  ${file}:${number}: ${shown}  (${what}: write through channel/StandardError.h)\n")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(j RANGE ${last_allowed})
  if(NOT j IN_LIST used_allowed)
    math(EXPR f "${j} * 3")
    list(GET allowed ${f} file_re)
    string(APPEND violations "  ${file_re}: allowed in cmake/CheckStandardErrorWrites.cmake but no longer there: remove the entry\n")
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "Writes to the host's standard streams that could end the host:\n${violations}")
endif()
message(STATUS "No bare write to a standard stream on the plug-in side (${checked} files)")
