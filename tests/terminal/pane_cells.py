#!/usr/bin/env python3
"""Reads `tmux capture-pane -p -e` on standard input and prints the look of the cells
asked for, one line each: the character, then fg=N bg=N (curses colour numbers, -1 for
the terminal's default) and the words bold, blink, reverse when set.

    pane_cells.py ROW COL [COUNT]

tmux writes only the changes of the graphic rendition, carried on from line to line, so
the whole capture is read from the top."""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def apply(state, params):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=-1, bg=-1, bold=False, blink=False, reverse=False)
        elif c == 1:
            state["bold"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 5:
            state["blink"] = True
        elif c == 25:
            state["blink"] = False
        elif c == 7:
            state["reverse"] = True
        elif c == 27:
            state["reverse"] = False
        elif 30 <= c <= 37:
            state["fg"] = c - 30
        elif 90 <= c <= 97:
            state["fg"] = c - 90 + 8
        elif c == 39:
            state["fg"] = -1
        elif 40 <= c <= 47:
            state["bg"] = c - 40
        elif 100 <= c <= 107:
            state["bg"] = c - 100 + 8
        elif c == 49:
            state["bg"] = -1
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = codes[i + 2]
            i += 2
        i += 1


def cells(text):
    state = dict(fg=-1, bg=-1, bold=False, blink=False, reverse=False)
    rows = []
    for line in text.split("\n"):
        row, i = [], 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                apply(state, m.group(1))
                i = m.end()
            elif line[i] == "\x1b":
                i += 1  # another escape: skipped
            else:
                row.append((line[i], dict(state)))
                i += 1
        rows.append(row)
    return rows


def main():
    row, col = int(sys.argv[1]), int(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    grid = cells(sys.stdin.read())
    for c in range(col, col + count):
        ch, s = grid[row][c] if row < len(grid) and c < len(grid[row]) else (" ", None)
        if s is None:
            print(f"{ch} fg=-1 bg=-1")
            continue
        words = [w for w in ("bold", "blink", "reverse") if s[w]]
        print(" ".join([ch, f"fg={s['fg']}", f"bg={s['bg']}"] + words))


if __name__ == "__main__":
    main()
