# The compiler's warnings for every target of the project: the program, its
# layers, the tests and their stand-in libraries, the picture generators and
# the benchmark. Set here once, before any target exists, so a new target
# cannot be built without them. Warnings stay warnings: a build with another
# compiler version still finishes, and a new warning is mended in the code.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
endif()
