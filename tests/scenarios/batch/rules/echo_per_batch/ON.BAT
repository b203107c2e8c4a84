echo on
echo in on
