The old menu screen
