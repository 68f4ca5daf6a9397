#!/usr/bin/env python3
"""Writes the gameplay content under assets/ (characters, weapons, projectiles, props, levels and
the animations, materials and pictures they use). Run it from anywhere; it overwrites the files
it owns and nothing else.

    python3 tools/content/generate.py [asset folder]

The asset folder is assets/ by default.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import characters  # noqa: E402
import common  # noqa: E402
import levels  # noqa: E402
import props  # noqa: E402
import weapons  # noqa: E402


def main():
    if len(sys.argv) > 1:
        common.ASSETS = os.path.abspath(sys.argv[1])
    characters.generate()
    weapons.generate()
    props.generate()
    levels.generate()
    print("wrote %d files under %s" % (len(common.written), common.ASSETS))


if __name__ == "__main__":
    main()
