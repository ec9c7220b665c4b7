"""A screenshot of a new game, checked pixel by pixel: the board laid out
for the canvas's size with its black border, and the snake of three
dark-blue squares in row 25, where a new game starts it."""

from driver import BLACK, FOOD, START_HEAD_COLUMN, START_LENGTH, START_ROW, START_STEP_MS, laid_out_board


def test_a_new_game_is_drawn_centred_with_a_crisp_border(game):
    shot = game.wait_for_snake()
    width, height = shot.image.size
    laid_out = laid_out_board(width, height)
    assert laid_out.cell > 0, "the canvas of %d x %d is too small for the test" % (width, height)
    board = laid_out.outline
    print("canvas %d x %d: cell %d, board %d x %d at (%d, %d)"
          % (width, height, laid_out.cell, board[2], board[3], board[0], board[1]))
    assert shot.board == laid_out, \
        "the board is not centred on the canvas with cells of %d px: %s" % (laid_out.cell, shot.board)

    # A one-pixel black border on the exact rectangle: one pixel off either
    # way would find the grid or the texture.
    off = shot.outline_pixels_not_in(board, {BLACK, FOOD})
    assert off == 0, "%d pixels of the board's border are not black" % off
    x, y, w, h = board
    for box in ((x - 1, y - 1, w + 2, h + 2), (x + 1, y + 1, w - 2, h - 2)):
        assert shot.outline_pixels_not_in(box, {BLACK, FOOD}) > box[2] + box[3], \
            "the board's border is more than one pixel thick (black also at %s)" % (box,)

    # Nothing else anywhere in the snake's colour.
    assert shot.stray_snake_pixels() == 0, "the snake is not drawn as whole dark-blue squares"
    columns = shot.straight_snake_columns(START_ROW, START_LENGTH)
    assert columns, "no snake of three whole squares in row %d" % START_ROW

    # The head starts at column 15 and steps left every 300 ms, so the
    # picture finds it at most one column further left per 300 ms since
    # the game was launched.
    elapsed_ms = int((shot.taken - game.launched) * 1000)
    earliest = START_HEAD_COLUMN - elapsed_ms // START_STEP_MS
    print("snake at columns %s of row %d, %d ms after launch" % (columns, START_ROW, elapsed_ms))
    assert earliest <= columns[0] <= START_HEAD_COLUMN, \
        "the new game's snake is at column %d, expected %d to %d" % (columns[0], earliest, START_HEAD_COLUMN)
