"""Writes the program's per-user and data text files: UTF-16LE without a byte-order
mark, every line ended by CR LF."""


def write_lines(path, lines):
    text = "".join(line + "\r\n" for line in lines)
    with open(path, "wb") as f:
        f.write(text.encode("utf-16-le"))
