# Writes the manual page tolva(1) from tolva's own --help and --version (by help2man), with the
# sections of tolva.h2m and the example configuration file, so the page says what tolva says.
#   cmake -DHELP2MAN=... -DTOLVA=... -DINCLUDE=tolva.h2m -DEXAMPLE=tolva.example.toml -DOUT=tolva.1 -P man_page.cmake
file(READ ${INCLUDE} h2m)
file(READ ${EXAMPLE} example)
# The example as roff text: backslashes escaped, no line taken for a request.
string(REPLACE "\\" "\\e" example "${example}")
string(REGEX REPLACE "(^|\n)([.'[])" "\\1\\\\&\\2" example "${example}")
file(WRITE ${OUT}.h2m "${h2m}
[CONFIGURATION FILE]
What would otherwise be given at every start is kept in
.I $XDG_CONFIG_HOME/tolva/tolva.toml
(by default
.IR ~/.config/tolva/tolva.toml ),
a TOML file whose keys are the long options' names listed under Settings, with a
.B [drives]
table for
.BR \\-\\-drive .
An option given on the command line wins over its key;
.B \\-\\-drive
and
.B \\-\\-read\\-only
add to what the file gives. A file that cannot be read, an unknown key, a value of the wrong
type or a drive that is not a folder ends the start with a message naming the file, the line
and the key, and exit status 2.
.B \\-\\-config
reads another file,
.B \\-\\-no\\-config
none. A complete example:
.PP
.nf
${example}.fi

[FILES]
.TP
.I $XDG_CONFIG_HOME/tolva/tolva.toml
the configuration file
.TP
.I $XDG_DATA_HOME/tolva/c
drive C: when no \\-\\-root is given, copied from the installation on first start
.TP
.I $XDG_DATA_HOME/tolva/printer.txt
where PRN output goes unless told otherwise
")
execute_process(COMMAND ${HELP2MAN} --no-info --include ${OUT}.h2m --output ${OUT}.tmp ${TOLVA}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not make ${OUT}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
