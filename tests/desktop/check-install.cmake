# Installs the build into STAGE (as DESTDIR, prefix /usr) and checks what a Debian package of
# it would hold: the two programs, the language folder where the installed player looks for it,
# the desktop file, the metainfo and the icons; the desktop file and the metainfo are validated.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(root ${STAGE}/usr)
set(id example.veltrane.TevoroPlayer)
set(expected
  bin/TevoroPlayer
  bin/closeplayer
  share/tevoroplayer/TevoroPlayer.lng/English.lng
  share/tevoroplayer/TevoroPlayer.lng/Deutsch.lng
  share/tevoroplayer/TevoroPlayer.lng/English.bmp
  share/applications/${id}.desktop
  share/metainfo/${id}.metainfo.xml
  share/icons/hicolor/scalable/apps/${id}.svg)
foreach(size 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "missing from the install tree: ${file}")
  endif()
endforeach()
foreach(program bin/TevoroPlayer bin/closeplayer)
  execute_process(COMMAND test -x ${root}/${program} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "not executable: ${program}")
  endif()
endforeach()

# Each PNG is as large as the folder it lies in says (width and height in the IHDR chunk).
foreach(size 48 64 128 256)
  file(READ ${root}/share/icons/hicolor/${size}x${size}/apps/${id}.png header HEX OFFSET 16 LIMIT 8)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" want ${want})
  string(LENGTH ${want} digits)
  while(digits LESS 8)
    string(PREPEND want 0)
    math(EXPR digits "${digits} + 1")
  endwhile()
  if(NOT header STREQUAL "${want}${want}")
    message(FATAL_ERROR "the ${size} px icon is ${header}, not ${size} x ${size}")
  endif()
endforeach()

# The desktop file hands the film to the program (%f) and names the icon and the types.
file(READ ${root}/share/applications/${id}.desktop desktop)
foreach(line "Exec=TevoroPlayer %f" "Icon=${id}" "MimeType=video/mp4;" "application/x-subrip;")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop file lacks ${line}")
  endif()
endforeach()

execute_process(COMMAND desktop-file-validate ${root}/share/applications/${id}.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net ${root}/share/metainfo/${id}.metainfo.xml
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
file(REMOVE_RECURSE ${STAGE})
