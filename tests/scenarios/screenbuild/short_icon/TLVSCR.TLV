the old menu screen
