echo off
cls
cd \
echo You have left the Tolva Desktop.
echo Type TOLVA to return to it.
