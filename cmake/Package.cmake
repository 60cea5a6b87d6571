# What `cmake --install` adds to the libraries and programs: the headers, and the package for find_package(Chipway).
include(CMakePackageConfigHelpers)

set(package_directory ${CMAKE_INSTALL_LIBDIR}/cmake/Chipway)

install(DIRECTORY include/ TYPE INCLUDE)
install(TARGETS kit_headers EXPORT Chipway)
install(EXPORT Chipway NAMESPACE Chipway:: FILE ChipwayConfig.cmake DESTINATION ${package_directory})

write_basic_package_version_file(ChipwayConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ChipwayConfigVersion.cmake DESTINATION ${package_directory})
