cmake_minimum_required(VERSION 3.21)
# Installs the build into a scratch prefix and checks that every file lands where a Linux desktop
# looks for it, and where the program looks for its help and readme (bin/../share/lodrex).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()
set(expected
    bin/lodrex
    share/lodrex/help/index.html
    share/lodrex/readme.rtf
    share/applications/lodrex.desktop
    share/icons/hicolor/16x16/apps/lodrex.png
    share/icons/hicolor/48x48/apps/lodrex.png
    share/icons/hicolor/64x64/apps/lodrex.png)
foreach(f ${expected})
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(GLOB man "${PREFIX}/share/man/man1/lodrex.1*")
if(NOT man)
    message(FATAL_ERROR "not installed: the man page")
endif()
file(STRINGS "${PREFIX}/share/applications/lodrex.desktop" desktop)
foreach(line "Exec=lodrex %f" "Icon=lodrex")
    if(NOT line IN_LIST desktop)
        message(FATAL_ERROR "lodrex.desktop lacks ${line}")
    endif()
endforeach()
# Folders and pictures; tst_picturetypes checks that every picture type is named.
list(FILTER desktop INCLUDE REGEX "^MimeType=image/jpeg;.*inode/directory;$")
if(NOT desktop)
    message(FATAL_ERROR "lodrex.desktop lacks the MIME types of pictures and folders")
endif()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/lodrex.desktop" RESULT_VARIABLE invalid)
    if(invalid)
        message(FATAL_ERROR "lodrex.desktop is not valid")
    endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
