#!/usr/bin/env python3
"""same_audio.py A.wav B.wav: exit 0 when both files hold the same sample
bits (the header may differ: libsndfile stamps float files with the time
of writing), else print where they part and exit 1."""
import struct
import sys


def samples(path):
    data = open(path, 'rb').read()
    i = 12
    while i + 8 <= len(data):
        chunk, size = data[i:i + 4], struct.unpack('<I', data[i + 4:i + 8])[0]
        if chunk == b'data':
            return data[i + 8:i + 8 + size]
        i += 8 + size + (size & 1)
    sys.exit(f'{path}: no data chunk')


a, b = samples(sys.argv[1]), samples(sys.argv[2])
if a == b:
    sys.exit(0)
n = min(len(a), len(b))
first = next((k for k in range(n) if a[k] != b[k]), n)
print(f'{len(a)} and {len(b)} bytes of samples; the first difference is in byte {first}')
sys.exit(1)
