#!/usr/bin/env python3
"""Comparisons for the end-to-end run of the Windows build under Wine.

  wine_e2e_tool.py thx-match CAPTURE.wav REFERENCE.wav SECONDS
      The chip tune in a capture against the offline render of the same song:
      both are aligned on their first sample that is not 0 (the capture begins
      with the device's silence) and SECONDS of mono 16-bit samples must be
      equal. Prints the first difference, if any.
  wine_e2e_tool.py shape-match SHOT.ppm X Y SKIN.tga ROOT
      The window's outline on a screenshot (PPM from e2e_x_helper shot) at X, Y
      against the skin's alpha: a pixel shows the root colour ROOT (#RRGGBB)
      exactly where the skin's alpha is 0. Prints the pixels that disagree.
  wine_e2e_tool.py same-pixels SHOT_A.ppm AX AY SHOT_B.ppm BX BY W H [L,T,R,B ...]
      Counts the pixels of two W x H windows on two screenshots that differ,
      leaving out the rectangles given (window coordinates, right and bottom
      exclusive). Prints the count.
Exit status 0 when the comparison holds (for same-pixels: always 0), 1 when
not, 2 on bad input.
"""
import struct
import sys


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    position = 12
    channels = bits = None
    while position + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, position)
        body = position + 8
        if chunk == b"fmt ":
            _, channels, _, _, _, bits = struct.unpack_from("<HHIIHH", data, body)
        elif chunk == b"data":
            # A capture still being written may say less than it holds.
            samples = data[body:]
            count = len(samples) // 2
            return channels, bits, struct.unpack_from(f"<{count}h", samples)
        position = body + size + (size & 1)
    raise ValueError(f"{path}: no data chunk")


def first_sound(samples):
    for index, value in enumerate(samples):
        if value != 0:
            return index
    return None


def thx_match(capture_path, reference_path, seconds):
    channels, bits, capture = read_wav(capture_path)
    ref_channels, ref_bits, reference = read_wav(reference_path)
    if (channels, bits) != (1, 16) or (ref_channels, ref_bits) != (1, 16):
        print(f"formats differ from mono 16-bit: {channels}x{bits}, {ref_channels}x{ref_bits}")
        return 1
    length = int(seconds * 44100)
    start, ref_start = first_sound(capture), first_sound(reference)
    if start is None or ref_start is None:
        print("no sound in the capture" if start is None else "no sound in the reference")
        return 1
    if len(capture) - start < length or len(reference) - ref_start < length:
        print(f"too short: capture {len(capture) - start}, reference {len(reference) - ref_start} samples")
        return 1
    for offset in range(length):
        if capture[start + offset] != reference[ref_start + offset]:
            print(f"sample {offset} after the first sound differs: "
                  f"{capture[start + offset]} against {reference[ref_start + offset]}")
            return 1
    print(f"{length} samples equal (capture from sample {start}, reference from {ref_start})")
    return 0


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not a binary PPM")
    return int(fields[1]), int(fields[2]), fields[4]


def pixel(shot, x, y):
    width, _, rgb = shot
    at = (y * width + x) * 3
    return rgb[at:at + 3]


def read_tga_alpha(path):
    with open(path, "rb") as f:
        data = f.read()
    id_length, colour_map, kind = data[0], data[1], data[2]
    width, height, depth, descriptor = struct.unpack_from("<HHBB", data, 12)
    if colour_map != 0 or kind not in (2, 10) or depth != 32:
        raise ValueError(f"{path}: not a 32-bit true-colour TGA")
    position = 18 + id_length
    pixels = bytearray()
    total = width * height * 4
    if kind == 2:
        pixels = data[position:position + total]
    else:
        while len(pixels) < total:
            header = data[position]
            position += 1
            count = (header & 0x7F) + 1
            if header & 0x80:
                pixels += data[position:position + 4] * count
                position += 4
            else:
                pixels += data[position:position + 4 * count]
                position += 4 * count
    alpha = [pixels[i * 4 + 3] for i in range(width * height)]
    if not descriptor & 0x20:  # rows from the bottom
        alpha = [value for row in reversed(range(height)) for value in alpha[row * width:(row + 1) * width]]
    return width, height, alpha


def shape_match(shot_path, x, y, skin_path, root):
    shot = read_ppm(shot_path)
    width, height, alpha = read_tga_alpha(skin_path)
    root_rgb = bytes.fromhex(root.lstrip("#"))
    wrong_inside = wrong_outside = 0
    for row in range(height):
        for column in range(width):
            shows_root = pixel(shot, x + column, y + row) == root_rgb
            outside = alpha[row * width + column] == 0
            if outside and not shows_root:
                wrong_outside += 1
            elif shows_root and not outside:
                wrong_inside += 1
    print(f"{wrong_outside} pixels outside the outline are covered, {wrong_inside} inside show the root")
    return 0 if wrong_inside == 0 and wrong_outside == 0 else 1


def same_pixels(path_a, ax, ay, path_b, bx, by, width, height, excluded):
    shot_a, shot_b = read_ppm(path_a), read_ppm(path_b)
    rectangles = [tuple(int(v) for v in text.split(",")) for text in excluded]
    differing = 0
    for row in range(height):
        for column in range(width):
            if any(l <= column < r and t <= row < b for l, t, r, b in rectangles):
                continue
            if pixel(shot_a, ax + column, ay + row) != pixel(shot_b, bx + column, by + row):
                differing += 1
    print(differing)
    return 0


def main(arguments):
    try:
        if len(arguments) == 4 and arguments[0] == "thx-match":
            return thx_match(arguments[1], arguments[2], float(arguments[3]))
        if len(arguments) == 6 and arguments[0] == "shape-match":
            return shape_match(arguments[1], int(arguments[2]), int(arguments[3]), arguments[4], arguments[5])
        if len(arguments) >= 9 and arguments[0] == "same-pixels":
            a, b = arguments[1], arguments[4]
            numbers = [int(v) for v in arguments[2:4] + arguments[5:9]]
            return same_pixels(a, numbers[0], numbers[1], b, numbers[2], numbers[3], numbers[4], numbers[5],
                               arguments[9:])
    except (OSError, ValueError, IndexError, struct.error) as error:
        print(f"wine_e2e_tool: {error}", file=sys.stderr)
        return 2
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
