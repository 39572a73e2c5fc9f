# Seeds: the samples kept here plus the shipped configuration and language tables.
set(publisher_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/publisher_tables)
file(REMOVE_RECURSE ${publisher_seeds})
file(MAKE_DIRECTORY ${publisher_seeds})
file(GLOB publisher_samples ${CMAKE_CURRENT_SOURCE_DIR}/corpus/publisher_tables/*)
foreach(seed ${publisher_samples} ${PROJECT_SOURCE_DIR}/content/Resources/I18n.json
        ${PROJECT_SOURCE_DIR}/content/Resources/Config/KVConfig.json)
  get_filename_component(seed_name ${seed} NAME)
  configure_file(${seed} ${publisher_seeds}/${seed_name} COPYONLY)
endforeach()

strandsaur_fuzz(fuzz_publisher_tables
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/publisher_tables.cpp
  DEPS game
  CORPUS ${publisher_seeds})
