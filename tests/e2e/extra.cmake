# The end-to-end tests run the real program.
add_dependencies(e2e_tests demo)
