#!/usr/bin/env python3
"""Checks the store's file format against a second implementation of it.

Python's `cryptography` package decrypts what the program wrote, using only the key file and
the documented derivation, and writes an entry that the program must read back.
"""

import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

USER_KEY_TAG = b"OrvaneStore"
USER_ID = "Zoë-Büro 1"
STORE_FILE = "ZoëBüro1.enc"


def user_key(folder, user_id):
    with open(os.path.join(folder, ".master.key"), "rb") as key_file:
        master_key = key_file.read()
    assert len(master_key) == 32, f"master key of {len(master_key)} bytes"
    return hashlib.sha256(master_key + user_id.encode("utf-8") + USER_KEY_TAG).digest()


def read_entries(folder):
    with open(os.path.join(folder, STORE_FILE), "rb") as store_file:
        raw = store_file.read()
    assert b" " not in raw and b"\n" not in raw, "store file is not compact JSON"
    return json.loads(raw.decode("utf-8"))


def decrypt(key, stored):
    sealed = base64.b64decode(stored, validate=True)
    assert base64.b64encode(sealed).decode("ascii") == stored, "not canonical base64"
    nonce, ciphertext_and_tag = sealed[:12], sealed[12:]
    return AESGCM(key).decrypt(nonce, ciphertext_and_tag, None).decode("utf-8")


def probe(binary, folder, *arguments):
    return subprocess.run([binary, folder, *arguments], capture_output=True, check=False)


def main():
    binary = sys.argv[1]
    text = 'Grüße ✓ {"password":"p@ss"}'
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "com.orvane.desktop")

        saved = probe(binary, folder, "save", USER_ID, "entry", text)
        assert saved.returncode == 0, saved.stderr
        key = user_key(folder, USER_ID)
        entries = read_entries(folder)
        assert list(entries) == ["entry"], entries
        assert decrypt(key, entries["entry"]) == text, "program's value does not decrypt"

        wrong_key = hashlib.sha256(b"\0" * 32 + USER_ID.encode() + USER_KEY_TAG).digest()
        try:
            decrypt(wrong_key, entries["entry"])
        except InvalidTag:
            pass
        else:
            raise AssertionError("decrypted under a wrong key")

        nonce = os.urandom(12)
        written = "written by Python ✓"
        sealed = nonce + AESGCM(key).encrypt(nonce, written.encode("utf-8"), None)
        entries["python"] = base64.b64encode(sealed).decode("ascii")
        with open(os.path.join(folder, STORE_FILE), "w", encoding="utf-8") as store_file:
            json.dump(entries, store_file, ensure_ascii=False, separators=(",", ":"))

        loaded = probe(binary, folder, "load", USER_ID, "python")
        assert loaded.returncode == 0, loaded.stderr
        assert loaded.stdout.decode("utf-8") == written, loaded.stdout
        reloaded = probe(binary, folder, "load", USER_ID, "entry")
        assert reloaded.stdout.decode("utf-8") == text, reloaded.stdout
    print("store format agrees with the cryptography package")


if __name__ == "__main__":
    main()
