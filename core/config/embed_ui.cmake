# Builds the web UI and compiles its files into the program (target orvane_ui_assets). A build
# with ORVANE_EMBED_UI off embeds no files and needs neither npm nor the UI's packages.

if(NOT ORVANE_EMBED_UI)
  add_library(orvane_ui_assets STATIC ui_assets.cpp no_ui_assets.cpp)
  target_link_libraries(orvane_ui_assets PUBLIC orvane_config)
  return()
endif()

# The UI is built into this build tree rather than ui/dist, so build folders never race on one
# output folder.

find_program(ORVANE_NPM npm REQUIRED)

set(orvane_ui_dir ${ORVANE_SOURCE_ROOT}/ui)
set(orvane_ui_dist ${CMAKE_CURRENT_BINARY_DIR}/ui_dist)
set(orvane_ui_stamp ${CMAKE_CURRENT_BINARY_DIR}/ui_dist.stamp)
set(orvane_ui_generated ${CMAKE_CURRENT_BINARY_DIR}/embedded_ui_assets.cpp)
set(orvane_ui_blob ${CMAKE_CURRENT_BINARY_DIR}/embedded_ui_assets.bin)

file(GLOB_RECURSE orvane_ui_sources CONFIGURE_DEPENDS
  ${orvane_ui_dir}/src/*
  ${orvane_ui_dir}/frame/*
  ${orvane_ui_dir}/servers/*
  ${orvane_ui_dir}/monitor/*
  ${orvane_ui_dir}/files/*
  ${orvane_ui_dir}/media/*
  ${orvane_ui_dir}/photos/*
  ${orvane_ui_dir}/users/*
  ${orvane_ui_dir}/packages/*
  ${orvane_ui_dir}/assets/*
  ${orvane_ui_dir}/public/*
)
foreach(file index.html package.json package-lock.json vite.config.ts tsconfig.json)
  if(EXISTS ${orvane_ui_dir}/${file})
    list(APPEND orvane_ui_sources ${orvane_ui_dir}/${file})
  endif()
endforeach()

add_custom_command(
  OUTPUT ${orvane_ui_stamp}
  COMMAND ${ORVANE_NPM} run build -- --outDir ${orvane_ui_dist} --emptyOutDir
  COMMAND ${CMAKE_COMMAND} -E touch ${orvane_ui_stamp}
  WORKING_DIRECTORY ${orvane_ui_dir}
  DEPENDS ${orvane_ui_sources}
  COMMENT "Building the web UI"
  VERBATIM
)

add_executable(orvane_ui_asset_pack tools/ui_asset_pack.cpp)
target_link_libraries(orvane_ui_asset_pack PRIVATE PkgConfig::BROTLI OpenSSL::Crypto
                                                   Threads::Threads)

add_custom_command(
  OUTPUT ${orvane_ui_generated} ${orvane_ui_blob}
  COMMAND orvane_ui_asset_pack ${orvane_ui_dist} ${orvane_ui_generated} ${orvane_ui_blob}
  DEPENDS ${orvane_ui_stamp} orvane_ui_asset_pack
  COMMENT "Embedding the web UI"
  VERBATIM
)

# The generated source pulls the blob in with .incbin, which the compiler's dependency scan
# does not see.
set_source_files_properties(${orvane_ui_generated} PROPERTIES OBJECT_DEPENDS ${orvane_ui_blob})

add_library(orvane_ui_assets STATIC
  ui_assets.cpp
  ${orvane_ui_generated}
)
target_link_libraries(orvane_ui_assets PUBLIC orvane_config)
