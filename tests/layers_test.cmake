# The layers of src/ and their order, from the bottom up, and the check that keeps it: every
# #include "..." in src/ must name a file of the same layer or of a layer that it stands on.
# An include that goes up the order or across to another branch, a file in no layer and an
# include of a file that src/ does not hold are reported with the file and the line, and the
# check fails.
#
#   cmake -DSOURCE_DIR=path/to/src -P tests/layers_test.cmake
#
# The layers, as data: a name, then the files it holds, as paths under src/ in which * stands
# for any characters but '/'. A layer stands on the layer written before it, and so on all
# the layers below that one; "name on base:" makes it stand on the layer `base` instead and
# starts a branch of its own, which no layer of another branch may include. Every file of
# src/ is in exactly one layer. A new file is added to the lowest layer whose files it needs.
set(LAYERS
  # The basic records, the message texts, the small text helpers, the fatal error, and the
  # blocks of memory that the stores grow in: they use nothing of the project.
  "basics: core/records.h core/messages.h core/text.* core/fatal.h core/block_list.h
           core/zeroed_memory.*"
  # The stores: the identifier and alias tables, the output image, input files, the fixup
  # records.
  "stores: symbols/identifier_table.* symbols/register_alias_table.* core/output_image.*
           core/input_file.* core/fixup_list.h"
  # The context that holds the stores, with the output helpers and align_pc.
  "context: core/assembly_context.h core/analysis.h core/emit.cpp"
  # Error reporting: the one header of driver/ that the layers above it may include.
  "report: driver/report.*"
  # The operations on the context.
  "symbols: symbols/identifiers.* symbols/registers.*"
  "expr: expr/*"
  "encode: encode/*"
  "output: output/*"
  "macros: macros/*"
  # The source reader, the statement index and the dispatcher.
  "source: source/*"
  # The run sequence, the options, the usage text and the console break; then main.
  "run: driver/run.* driver/options.* driver/usage.cpp driver/break_handler.cpp"
  # The language server, a program of its own that runs the whole assembler in process.
  "lsp: lsp/*"
  "main: driver/main.cpp"
  # The disassembler, a program of its own over the instruction rows and the register names:
  # a branch beside the assembler's operations, which none of them includes.
  "disasm on encode: disasm/*"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=path/to/src -P layers_test.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
get_filename_component(shown_root "${SOURCE_DIR}" NAME)

# Parallel lists: the regular expression of each pattern and the number of its layer; for
# each layer the number of the layer it stands on (-1 for the bottom).
set(layer_names "")
set(layer_bases "")
set(pattern_regexes "")
set(pattern_layers "")
set(number 0)
foreach(layer IN LISTS LAYERS)
  string(REGEX REPLACE "[ \t\n]+" " " layer "${layer}")
  if(NOT layer MATCHES "^([a-z_]+)( on ([a-z_]+))?: (.+)$")
    message(FATAL_ERROR "a layer is written as \"name: files\" or \"name on base: files\": \"${layer}\"")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(base_name "${CMAKE_MATCH_3}")
  set(layer_files "${CMAKE_MATCH_4}")
  math(EXPR base "${number} - 1")
  if(base_name)
    list(FIND layer_names "${base_name}" base)
    if(base LESS 0)
      message(FATAL_ERROR "the layer ${name} stands on ${base_name}, which no layer before it is")
    endif()
  endif()
  list(APPEND layer_names "${name}")
  list(APPEND layer_bases ${base})
  string(REPLACE " " ";" patterns "${layer_files}")
  foreach(pattern IN LISTS patterns)
    string(REPLACE "." "\\." regex "${pattern}")
    string(REPLACE "*" "[^/]*" regex "${regex}")
    list(APPEND pattern_regexes "^${regex}$")
    list(APPEND pattern_layers ${number})
  endforeach()
  math(EXPR number "${number} + 1")
endforeach()

# Whether the layer `upper` stands on the layer `lower` (or is it), in `out`.
function(stands_on upper lower out)
  set(at ${upper})
  while(at GREATER_EQUAL 0)
    if(at EQUAL lower)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    list(GET layer_bases ${at} at)
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()
list(LENGTH pattern_regexes pattern_count)
math(EXPR last_layer "${number} - 1")
math(EXPR last_pattern "${pattern_count} - 1")

set(problems "")

# The layer number of a path under src/ in `out`, or -1 when no layer holds it.
function(layer_of path out)
  set(found -1)
  foreach(i RANGE ${last_pattern})
    list(GET pattern_regexes ${i} regex)
    if(path MATCHES "${regex}")
      list(GET pattern_layers ${i} layer)
      if(found GREATER_EQUAL 0 AND NOT found EQUAL layer)
        set(problems "${problems}${shown_root}/${path}: in two layers\n" PARENT_SCOPE)
      endif()
      set(found ${layer})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own LESS 0)
    string(APPEND problems "${shown_root}/${file}: in no layer; add it to LAYERS in "
           "tests/layers_test.cmake\n")
    continue()
  endif()
  list(GET layer_names ${own} own_name)

  # The file's lines as a list, with the characters that a list would take apart made
  # harmless: only the include lines are read.
  file(READ "${SOURCE_DIR}/${file}" content)
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    set(where "${shown_root}/${file}:${line_number}")
    if(NOT EXISTS "${SOURCE_DIR}/${included}")
      string(APPEND problems "${where}: includes \"${included}\", a file that ${shown_root}/ does not hold\n")
      continue()
    endif()
    layer_of("${included}" theirs)
    if(theirs LESS 0)
      continue() # reported as a file in no layer
    endif()
    stands_on(${own} ${theirs} below)
    if(NOT below)
      list(GET layer_names ${theirs} their_name)
      stands_on(${theirs} ${own} above)
      if(above)
        string(APPEND problems "${where}: includes \"${included}\" of the layer ${their_name}, "
               "above its own layer ${own_name}\n")
      else()
        string(APPEND problems "${where}: includes \"${included}\" of the layer ${their_name}, "
               "on another branch than its own layer ${own_name}\n")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  message(NOTICE "${problems}")
  message(FATAL_ERROR "The includes above go against the order of the layers.")
endif()
list(LENGTH files file_count)
# The order as text: each branch from the bottom up, "a < b < c", a branch that leaves the
# main line as "(base < name ...)".
set(order "")
set(previous -1)
foreach(i RANGE ${last_layer})
  list(GET layer_names ${i} name)
  list(GET layer_bases ${i} base)
  if(i EQUAL 0)
    set(order "${name}")
  elseif(base EQUAL previous)
    string(APPEND order " < ${name}")
  else()
    list(GET layer_names ${base} base_name)
    string(APPEND order "; ${base_name} < ${name}")
  endif()
  set(previous ${i})
endforeach()
message(STATUS "${file_count} files, every include within the order ${order}")
