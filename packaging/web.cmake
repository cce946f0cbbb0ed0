# The browser's delivery: the site that platform/web builds its programs'
# pages into, with the game's icon.
configure_file(snake_game.svg ${SNAKE_WEB_SITE}/snake_game.svg COPYONLY)
