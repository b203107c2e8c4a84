echo Greetings, %1.
