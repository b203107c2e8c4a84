echo on
call QUIET
echo on again
