# A build of the same source for this host, run under a frozen clock, tells
# which list a given second should give.
include(ExternalProject)
ExternalProject_Add(randlist_native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native
  CMAKE_ARGS -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
