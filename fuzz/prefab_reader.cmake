# Seeds: the small samples kept here plus every JSON file shipped under content/ (copied into the
# build tree at configure time, so one corpus folder holds both).
set(prefab_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/prefab_reader)
file(REMOVE_RECURSE ${prefab_seeds})
file(MAKE_DIRECTORY ${prefab_seeds})
file(GLOB prefab_samples ${CMAKE_CURRENT_SOURCE_DIR}/corpus/prefab_reader/*)
file(GLOB_RECURSE prefab_shipped ${PROJECT_SOURCE_DIR}/content/*.json)
foreach(seed ${prefab_samples} ${prefab_shipped})
  file(RELATIVE_PATH seed_name ${PROJECT_SOURCE_DIR} ${seed})
  string(REPLACE "/" "_" seed_name "${seed_name}")
  configure_file(${seed} ${prefab_seeds}/${seed_name} COPYONLY)
endforeach()

strandsaur_fuzz(fuzz_prefab_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prefab_reader.cpp
  DEPS platform_content platform_ui
  CORPUS ${prefab_seeds}
  # Large scenes and deep nesting lie past the default 4096-byte cap.
  MAX_LEN 65536)
target_compile_definitions(fuzz_prefab_reader PRIVATE STRANDSAUR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The content tests' probe type (support/content_probe.h), shared rather than copied.
target_include_directories(fuzz_prefab_reader PRIVATE ${PROJECT_SOURCE_DIR}/tests)
