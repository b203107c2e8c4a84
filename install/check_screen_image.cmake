# cmake -DFILE=PATH -P check_screen_image.cmake: fails unless PATH is a screen image file
# (16391 bytes, the CGA memory header FD 00 B8 00 00 00 40).
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} was not written")
endif()
file(SIZE "${FILE}" size)
file(READ "${FILE}" header LIMIT 7 HEX)
if(NOT size EQUAL 16391 OR NOT header STREQUAL "fd00b800000040")
  message(FATAL_ERROR "${FILE} is not a screen image (${size} bytes, header ${header})")
endif()
