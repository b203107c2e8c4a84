@echo off
echo Hello, %1!
call greet %2
echo Back in %0.
