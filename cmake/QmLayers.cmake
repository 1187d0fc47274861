# The layer check: the folders of the source tree are layers, in the order of the
# LAYERS file at its root (lowest first), and a source, header or form of one layer
# includes only headers of its own layer or of a lower one. A folder takes the layer
# of the longest listed path it lies in, so a new folder under a listed one joins
# that layer until it is given a line of its own. A line "A beside B" places A like
# any other line and also declares the two trees beside each other: nothing in one
# includes anything in the other, whichever comes first (the desktop and the web
# extension both stand on the cores and never on each other).
#
# Runs at configure time (qm_check_layers) and as a test, so an include added
# after the last configure is caught by the suite too:
#   cmake -DQM_SOURCE_DIR=<source tree> -P cmake/QmLayers.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Reads LAYERS into <prefix>_FOLDERS (in order) and <prefix>_LAYER_<folder> (its
# number, from 1).
function(_qm_read_layers source_dir prefix)
  file(STRINGS ${source_dir}/LAYERS lines)
  set(folders "")
  set(pairs "")
  set(number 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    set(beside "")
    if(line MATCHES "^([^ \t]+)[ \t]+beside[ \t]+([^ \t]+)$")
      set(line "${CMAKE_MATCH_1}")
      set(beside "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "/+$" "" beside "${beside}")
    elseif(line MATCHES "[ \t]")
      message(FATAL_ERROR "LAYERS: \"${line}\" is neither a folder nor \"<folder> beside <folder>\".")
    endif()
    string(REGEX REPLACE "/+$" "" line "${line}")
    if(NOT beside STREQUAL "")
      list(APPEND pairs "${line}|${beside}" "${beside}|${line}")
    endif()
    if(line IN_LIST folders)
      message(FATAL_ERROR "LAYERS lists ${line} twice.")
    endif()
    math(EXPR number "${number} + 1")
    list(APPEND folders ${line})
    set(${prefix}_LAYER_${line} ${number} PARENT_SCOPE)
  endforeach()
  set(${prefix}_FOLDERS ${folders} PARENT_SCOPE)
  set(${prefix}_BESIDE ${pairs} PARENT_SCOPE)
endfunction()

# The tree of a "beside" pair a path lies in (the pair's folder itself or a folder
# under it), or empty.
function(_qm_beside_tree path pairs out)
  set(found "")
  foreach(pair IN LISTS pairs)
    string(REGEX REPLACE "\\|.*" "" tree "${pair}")
    if(path STREQUAL tree OR path MATCHES "^${tree}/")
      set(found ${tree})
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The listed folder a folder belongs to (the longest listed path it lies in), or
# empty; remembered per folder for the rest of the check.
function(_qm_layer_folder folder folders out)
  get_property(known GLOBAL PROPERTY _QM_PLACED_${folder} SET)
  if(known)
    get_property(placed GLOBAL PROPERTY _QM_PLACED_${folder})
    set(${out} "${placed}" PARENT_SCOPE)
    return()
  endif()
  set(best "")
  set(best_length 0)
  foreach(listed IN LISTS folders)
    if(folder STREQUAL listed OR folder MATCHES "^${listed}/")
      string(LENGTH "${listed}" length)
      if(length GREATER best_length)
        set(best ${listed})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _QM_PLACED_${folder} "${best}")
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The line number of the first occurrence of text in a file.
function(_qm_line_of file text out)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" offset)
  string(SUBSTRING "${content}" 0 ${offset} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR line "${count} + 1")
  set(${out} ${line} PARENT_SCOPE)
endfunction()

function(qm_check_layers source_dir)
  _qm_read_layers(${source_dir} QM)

  # Every top-level folder that is part of the build or named in LAYERS must be placed.
  set(problems "")
  set(listed_roots "")
  foreach(listed IN LISTS QM_FOLDERS)
    string(REGEX REPLACE "/.*" "" listed_root "${listed}")
    list(APPEND listed_roots ${listed_root})
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${source_dir} ${source_dir}/*)
  set(roots "")
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY ${source_dir}/${entry})
      continue()
    endif()
    if(NOT EXISTS ${source_dir}/${entry}/CMakeLists.txt AND NOT entry IN_LIST listed_roots)
      continue()
    endif()
    list(APPEND roots ${entry})
  endforeach()

  set(files "")
  foreach(root IN LISTS roots)
    file(GLOB_RECURSE found RELATIVE ${source_dir}
      ${source_dir}/${root}/*.h ${source_dir}/${root}/*.cpp ${source_dir}/${root}/*.ui)
    list(APPEND files ${found})
  endforeach()

  set(unplaced "")
  foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    _qm_layer_folder("${folder}" "${QM_FOLDERS}" from)
    if(from STREQUAL "")
      if(NOT folder IN_LIST unplaced)
        list(APPEND unplaced ${folder})
        string(APPEND problems "  ${file}: the folder ${folder} has no layer; add a line for it to LAYERS\n")
      endif()
      continue()
    endif()
    set(from_layer ${QM_LAYER_${from}})

    if(file MATCHES "\\.ui$")
      file(STRINGS ${source_dir}/${file} includes REGEX "<header>[^<]*</header>")
      list(TRANSFORM includes REPLACE ".*<header>([^<]*)</header>.*" "\\1")
    else()
      file(STRINGS ${source_dir}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
      list(TRANSFORM includes REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1")
    endif()

    foreach(include IN LISTS includes)
      # As the compiler looks: beside the including file first, then from the root.
      if(EXISTS ${source_dir}/${folder}/${include})
        set(target ${folder}/${include})
      elseif(EXISTS ${source_dir}/${include})
        set(target ${include})
      else()
        continue()  # generated, or a library's own header
      endif()
      cmake_path(NORMAL_PATH target)
      get_filename_component(target_folder ${target} DIRECTORY)
      if(target_folder STREQUAL folder)
        continue()
      endif()
      _qm_layer_folder("${target_folder}" "${QM_FOLDERS}" to)
      if(to STREQUAL "")
        continue()  # reported as unplaced where it lies
      endif()
      set(to_layer ${QM_LAYER_${to}})
      _qm_beside_tree("${from}" "${QM_BESIDE}" from_tree)
      _qm_beside_tree("${to}" "${QM_BESIDE}" to_tree)
      if(NOT from_tree STREQUAL "" AND NOT to_tree STREQUAL "" AND "${from_tree}|${to_tree}" IN_LIST QM_BESIDE)
        _qm_line_of(${source_dir}/${file} "${include}" line)
        string(APPEND problems
          "  ${file}:${line}: includes ${target}, but ${from_tree} and ${to_tree} lie beside each other: neither includes the other\n")
      elseif(to_layer GREATER from_layer)
        _qm_line_of(${source_dir}/${file} "${include}" line)
        string(APPEND problems
          "  ${file}:${line}: includes ${target}, but ${from} (layer ${from_layer}) lies below ${to} (layer ${to_layer})\n")
      endif()
    endforeach()
  endforeach()

  if(NOT problems STREQUAL "")
    message(FATAL_ERROR
      "The layer order of LAYERS (lowest first) is broken:\n${problems}"
      "A folder includes only from its own layer or a lower one, and never from a tree beside its own; "
      "reach a higher one, or one beside it, through an interface it installs at start-up.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QM_SOURCE_DIR)
  qm_check_layers(${QM_SOURCE_DIR})
endif()
