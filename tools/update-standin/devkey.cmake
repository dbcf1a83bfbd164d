# Development builds with tests and no configured update key get a key pair of their own
# build tree (made once with minisign), so tests can sign packages the application
# trusts. Release builds never do this: they take ELMIRO_UPDATE_PUBKEY as configured.
if(ELMIRO_DEV_BUILD AND ELMIRO_BUILD_TESTS AND NOT ELMIRO_FUZZ AND NOT ELMIRO_UPDATE_PUBKEY)
    find_program(MINISIGN_EXECUTABLE minisign)
    if(MINISIGN_EXECUTABLE)
        set(ELMIRO_UPDATE_DEV_KEY_DIR ${CMAKE_BINARY_DIR}/update-dev-key)
        if(NOT EXISTS ${ELMIRO_UPDATE_DEV_KEY_DIR}/update.pub)
            file(MAKE_DIRECTORY ${ELMIRO_UPDATE_DEV_KEY_DIR})
            execute_process(
                COMMAND ${MINISIGN_EXECUTABLE} -G -W -f
                        -p ${ELMIRO_UPDATE_DEV_KEY_DIR}/update.pub
                        -s ${ELMIRO_UPDATE_DEV_KEY_DIR}/update.key
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
        endif()
        file(STRINGS ${ELMIRO_UPDATE_DEV_KEY_DIR}/update.pub key_lines)
        # A normal variable: the cache keeps its empty value.
        list(GET key_lines 1 ELMIRO_UPDATE_PUBKEY)
        message(STATUS "Update key of this development build: ${ELMIRO_UPDATE_PUBKEY}")
    endif()
endif()
