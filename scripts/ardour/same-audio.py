#!/usr/bin/env python3
"""Exits 0 when two float WAV files hold the same samples (the first may be
longer: an export pads to its range), else prints the first difference."""
import struct, sys, wave


def samples(path):
    with open(path, 'rb') as f:
        data = f.read()
    # RIFF chunks: find 'fmt ' and 'data'; 32-bit float only.
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if tag == b'fmt ':
            fmt = struct.unpack('<HHIIHH', data[pos + 8:pos + 24])
        elif tag == b'data':
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if not fmt or body is None or fmt[5] != 32:
        sys.exit(f'{path}: not a 32-bit float WAV')
    return fmt[1], struct.unpack(f'<{len(body) // 4}f', body)


ca, a = samples(sys.argv[1])
cb, b = samples(sys.argv[2])
n = min(len(a), len(b))
if ca != cb or n == 0:
    sys.exit(f'channels {ca} and {cb}, {n} samples')
for i in range(n):
    if a[i] != b[i]:
        sys.exit(f'first difference at frame {i // ca}: {a[i]!r} and {b[i]!r}')
