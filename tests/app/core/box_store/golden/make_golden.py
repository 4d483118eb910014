#!/usr/bin/env python3
"""Writes the golden box files of the store tests, independently of the C++ code.

Only the standard library (struct, zlib, hashlib) and, for the encrypted box,
the openssl command-line tool are used, so the bytes follow the box format as
documented rather than as our writer happens to produce them. Run it from
this folder; the files it writes are committed beside it.
"""
import hashlib
import struct
import subprocess
import zlib


def key(k):
    if isinstance(k, int):
        return struct.pack('<BI', 0, k)
    raw = k.encode('utf-8')
    return struct.pack('<BB', 1, len(raw)) + raw


def text(s):
    raw = s.encode('utf-8')
    return struct.pack('<I', len(raw)) + raw


def value(v):
    """v is a (kind, data) pair, so that lists keep their declared kind."""
    kind, data = v
    if kind == 'null':
        return b'\x00'
    if kind == 'int':
        return b'\x01' + struct.pack('<d', float(data))
    if kind == 'real':
        return b'\x02' + struct.pack('<d', data)
    if kind == 'bool':
        return b'\x03' + bytes([1 if data else 0])
    if kind == 'text':
        return b'\x04' + text(data)
    if kind == 'bytes':
        return b'\x05' + struct.pack('<I', len(data)) + bytes(data)
    if kind == 'ints':
        return b'\x06' + struct.pack('<I', len(data)) + b''.join(struct.pack('<d', float(x)) for x in data)
    if kind == 'reals':
        return b'\x07' + struct.pack('<I', len(data)) + b''.join(struct.pack('<d', x) for x in data)
    if kind == 'bools':
        return b'\x08' + struct.pack('<I', len(data)) + bytes(1 if x else 0 for x in data)
    if kind == 'texts':
        return b'\x09' + struct.pack('<I', len(data)) + b''.join(text(x) for x in data)
    if kind == 'list':
        return b'\x0a' + struct.pack('<I', len(data)) + b''.join(value(x) for x in data)
    if kind == 'map':
        return b'\x0b' + struct.pack('<I', len(data)) + b''.join(value(k) + value(x) for k, x in data)
    if kind == 'refs':
        box, keys = data
        return b'\x0c' + struct.pack('<IB', len(keys), len(box)) + box.encode('ascii') + b''.join(key(k) for k in keys)
    if kind == 'local-time':
        return b'\x10' + struct.pack('<d', float(data))
    if kind == 'big':
        return b'\x11' + bytes([len(data)]) + data.encode('ascii')
    if kind == 'time':
        millis, utc = data
        return b'\x12' + struct.pack('<d', float(millis)) + bytes([1 if utc else 0])
    if kind == 'record':
        type_id, fields = data
        return bytes([32 + type_id, len(fields)]) + b''.join(bytes([n]) + value(x) for n, x in fields)
    raise ValueError(kind)


def frame(k, v=None, crc_start=0):
    body = key(k) + (b'' if v is None else value(v))
    head = struct.pack('<I', 4 + len(body) + 4) + body
    return head + struct.pack('<I', zlib.crc32(head, crc_start))


# The key of the encrypted fixture; the tests use the same bytes.
TEST_KEY = bytes(range(32))


def encrypted_frame(k, v, iv):
    """A frame of an encrypted box: vector and AES-256-CBC cipher text (PKCS#7)
    made by the openssl tool; the checksum continues from the CRC-32 of the
    key's SHA-256 digest."""
    cipher_text = subprocess.run(
        ['openssl', 'enc', '-aes-256-cbc', '-K', TEST_KEY.hex(), '-iv', iv.hex()],
        input=value(v), capture_output=True, check=True).stdout
    body = key(k) + iv + cipher_text
    head = struct.pack('<I', 4 + len(body) + 4) + body
    key_crc = zlib.crc32(hashlib.sha256(TEST_KEY).digest())
    return head + struct.pack('<I', zlib.crc32(head, key_crc))


def codec(codec_id, desc, priority, position, fields=4):
    return ('record', (1, [(0, ('text', codec_id)), (1, ('text', desc)),
                           (2, ('int', priority)), (3, ('int', position))][:fields]))


def saved_login(username, domain, password, *rest):
    """rest: used, last used, proxy (a text or None) when the entry has them."""
    fields = [(0, ('text', username)), (1, ('text', domain)), (2, ('text', password))]
    if rest:
        used, last_used, proxy = rest
        fields += [(3, ('int', used)), (4, ('bool', last_used)),
                   (5, ('null', None) if proxy is None else ('text', proxy))]
    return ('record', (3, fields))


# The operations of typed_values.cbox; the C++ test repeats them and expects
# the same bytes.
TYPED_VALUES = [
    ('lang', ('text', 'ru')),
    ('awaySecs', ('int', 320)),
    ('volume', ('real', 0.75)),
    ('presence', ('bool', True)),
    ('proxies', ('texts', ['sip:a.example', 'sip:b.example;transport=tcp'])),
    ('favs', ('ints', [3, 1, 2])),
    ('nothing', ('null', None)),
    (7, ('bytes', [0, 1, 255])),
    ('reals', ('reals', [1.5, -2.0])),
    ('flags', ('bools', [True, False])),
    ('mixed', ('list', [('int', 1), ('text', 'x'), ('null', None), ('bools', [True])])),
    ('map', ('map', [(('text', 'a'), ('int', 1)), (('int', 2), ('text', 'b'))])),
    ('when', ('time', (1700000000123, True))),
    ('old', ('local-time', 1600000000000)),
    ('big', ('big', '-123456789012345678901234567890')),
    ('refs', ('refs', ('chat-messages', [1, 'k']))),
    ('привет', ('text', 'мир')),
    ('lang', ('text', 'en')),
    ('nothing', None),
    (7, None),
]


def main():
    with open('typed_values.cbox', 'wb') as out:
        for k, v in TYPED_VALUES:
            out.write(frame(k, v))
    with open('codecs.cbox', 'wb') as out:
        out.write(frame(0, codec('opus/48000/2', 'Opus', 7, 0)))
        out.write(frame(1, codec('PCMA/8000/1', 'G.711 A-law', 0, 1)))
    with open('codecs_missing_field.cbox', 'wb') as out:
        out.write(frame(0, codec('opus/48000/2', 'Opus', 7, 0, fields=3)))
    with open('auth_data.cbox', 'wb') as out:
        out.write(encrypted_frame(0, saved_login('ivanov', 'example.nimbo', 'secret', 4, True, 'sip:proxy.example'),
                                  bytes([0xA0] * 16)))
        # An entry of an older version, written before fields 3 to 5 existed.
        out.write(encrypted_frame(1, saved_login('petrov', 'old.example', ''), bytes(range(16))))


if __name__ == '__main__':
    main()
