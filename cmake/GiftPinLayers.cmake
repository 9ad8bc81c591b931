# The build keeps the layers apart: the engine (src/platform) sees nothing of the game, and the
# game sees nothing of SDL or Box2D. Both rules are checked by the compiler, not by review.

# Every .cpp under the given folders of src/; a new file needs no edit of the build.
function(giftpin_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Compiles <target> against an include root that holds src/platform alone, so an engine file
# that includes a game header ("play/...", "menu/...") fails to build, as it would in a tree
# with no game folder at all.
function(giftpin_engine_only target)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/platform ${root}/platform SYMBOLIC)
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# Puts a stand-in for every header in the given header folders in front of <target>'s include
# path, reachable both as <header> and as <folder>/<header>; each stand-in is an #error that
# names the rule. A header of the engine's own that includes SDL is caught the same way.
function(giftpin_forbid_headers target why)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/layers/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(folder_name ${folder} NAME)
    file(GLOB headers RELATIVE ${folder} ${folder}/*.h)
    foreach(header IN LISTS headers)
      set(text "#error \"${folder_name}/${header}: ${why}\"\n")
      file(CONFIGURE OUTPUT ${root}/${header} CONTENT "${text}")
      file(CONFIGURE OUTPUT ${root}/${folder_name}/${header} CONTENT "${text}")
    endforeach()
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${root})
endfunction()

# A test of a layer rule: builds <source> as a target of its own, named <name>, and passes when
# the build's output matches <expected>. Give the target its layer's rules after the call.
function(giftpin_layer_probe name source expected)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  add_test(NAME Layers.${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  # Each runs ninja on the build tree, whose logs two ninjas at once corrupt: one at a time.
  set_tests_properties(Layers.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}"
                       RESOURCE_LOCK giftpin_build_tree)
endfunction()
