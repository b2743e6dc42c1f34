"""Prints the accessible tree of the running program named in argv[1], as a
screen reader sees it over AT-SPI: one "role|name|description" line a node
with a name that is showing (a hidden one is not read out). Waits up to 10 s
for the program and its windows to appear."""
import sys
import time

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return
        if node.name:
            print(f"{node.getRoleName()}|{node.name}|{node.description}")
        for child in node:
            walk(child, depth + 1)
    except Exception:  # a node that went away meanwhile
        pass


deadline = time.time() + 10
while time.time() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == sys.argv[1] and app.childCount > 0:
            walk(app)
            sys.exit(0)
    time.sleep(0.2)
print(f"no application {sys.argv[1]} with windows on the AT-SPI bus", file=sys.stderr)
sys.exit(1)
