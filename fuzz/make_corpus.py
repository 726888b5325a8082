#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: the dictionary reader's into corpus/, the
word search's (search texts, as UTF-8) into search_corpus/.

A dictionary file is a 4-byte big-endian length, then a zlib stream of the document. A seed
is one byte that says what follows, then either a whole file (byte 0) or a document that the
target compresses at level 9 into a well-formed file (byte 19). Run it again after changing
a seed; the files are committed.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DECLARATION = b'<?xml version="1.0"?>\n'


def as_file(data):
    return b'\x00' + data


def as_document(document):
    return bytes([9 << 1 | 1]) + document


def frame(document, claimed=None, level=9):
    length = len(document) if claimed is None else claimed
    return struct.pack('>I', length) + zlib.compress(document, level)


def streamed_frame(chunk, repeat, claimed):
    """A frame around `repeat` copies of `chunk`, compressed without holding them all."""
    compressor = zlib.compressobj(9)
    body = b''.join(compressor.compress(chunk) for _ in range(repeat))
    return struct.pack('>I', claimed) + body + compressor.flush()


def book(body, name=b'Names'):
    return DECLARATION + b'<BOOK NAME="' + name + b'">\n' + body + b'</BOOK>\n'


WORDS = (b'    <CHAPTER NAME="A">\n'
         b'        <WORD NAME="Aaron">\n'
         b'            <MEANING TEXT="Light"/>\n'
         b'        </WORD>\n'
         b'        <WORD NAME="Abel">\n'
         b'            <MEANING TEXT="Breath &quot;&amp;&lt;&gt;"/>\n'
         b'            <MEANING TEXT="Son of Adam&#13;&#10;Brother of Cain"/>\n'
         b'        </WORD>\n'
         b'    </CHAPTER>\n'
         b'    <CHAPTER NAME="1000 Themes">\n'
         b'        <WORD NAME="1001 The &lt;sc&gt;Lord&lt;/sc&gt;">\n'
         b'            <MEANING TEXT=" \xe2\x80\x9cQuoted\xe2\x80\x9d'
         b' \xe2\x80\x94 \xc4\x81\xc3\xa9"/>\n'
         b'        </WORD>\n'
         b'    </CHAPTER>\n')
VALID = book(WORDS)


def nested(depth, tag=b'CHAPTER'):
    opening = b'<' + tag + b' NAME="n">'
    return book(opening * depth + b'</' + tag + b'>' * depth)


def laughs(levels, width=10):
    entities = [b'<!ENTITY lol0 "lol">']
    for i in range(1, levels):
        entities.append(b'<!ENTITY lol%d "' % i + (b'&lol%d;' % (i - 1)) * width + b'">')
    return (DECLARATION + b'<!DOCTYPE BOOK [\n' + b'\n'.join(entities) + b'\n]>\n'
            + b'<BOOK NAME="&lol%d;"><CHAPTER NAME="c"/></BOOK>\n' % (levels - 1))


def quadratic(references):
    """Each reference stays under the XML reader's expansion limit, together they do not."""
    return (DECLARATION + b'<!DOCTYPE BOOK [<!ENTITY a "' + b'a' * 4000 + b'">]>\n'
            + b'<BOOK NAME="' + b'&a;' * references + b'"/>\n')


def file_seeds():
    """Whole files: the frame, the stream and documents too large to mutate as text."""
    yield 'valid_book', frame(VALID)
    yield 'valid_level1', frame(VALID, level=1)
    yield 'valid_stored', frame(VALID, level=0)
    yield 'empty_file', b''
    yield 'three_bytes', b'\x00\x00\x01'
    yield 'length_only', b'\x00\x00\x00\x10'
    yield 'empty_document', frame(b'')
    yield 'truncated_stream', frame(VALID)[:len(frame(VALID)) // 2]
    damaged = bytearray(frame(VALID))
    damaged[len(damaged) // 2] ^= 0xFF
    yield 'damaged_stream', bytes(damaged)
    bad_checksum = bytearray(frame(VALID))
    bad_checksum[-1] ^= 0x01
    yield 'bad_checksum', bytes(bad_checksum)
    yield 'raw_xml', VALID
    yield 'stream_then_junk', frame(VALID) + b'junk'
    yield 'length_too_short', frame(VALID, claimed=1)
    yield 'length_zero', frame(VALID, claimed=0)
    yield 'length_huge', frame(VALID, claimed=0xFFFFFFFF)
    yield 'length_over_limit', frame(VALID, claimed=64 * 1024 * 1024)
    yield 'deep_nesting', frame(nested(20000))
    yield 'deep_nesting_unknown', frame(nested(20000, b'X'))
    yield 'huge_attribute', frame(book(
        b'<CHAPTER NAME="' + b'n' * (4 * 1024 * 1024) + b'"><WORD NAME="w"><MEANING TEXT="'
        + b'&#13;&#10;' * 200000 + b'"/></WORD></CHAPTER>'))
    yield 'many_attributes', frame(book(
        b'<CHAPTER ' + b''.join(b'a%d="v" ' % i for i in range(5000)) + b'NAME="c"/>'))
    yield 'quadratic_blowup', frame(quadratic(20000))
    yield 'many_meanings', frame(book(
        b'<CHAPTER NAME="c"><WORD NAME="w">' + b'<MEANING TEXT="m"/>' * 100000
        + b'</WORD></CHAPTER>'))
    # 64 MB of blanks in about 64 KB: over the reader's document limit.
    yield 'inflate_bomb', streamed_frame(b' ' * (1 << 20), 64, claimed=1)
    yield 'inflate_bomb_honest_length', streamed_frame(b' ' * (1 << 20), 64, claimed=64 << 20)


def document_seeds():
    """Documents, to be mutated as text."""
    yield 'valid_book', VALID
    yield 'minimal_book', b'<BOOK NAME="b"/>'
    yield 'two_books', book(WORDS) + book(WORDS, b'Second')
    yield 'nested_book', book(WORDS + book(WORDS, b'Inner')[len(DECLARATION):])
    yield 'word_outside_chapter', book(
        b'<MEANING TEXT="early"/><WORD NAME="w0"/><CHAPTER NAME="c"/><WORD NAME="w1">'
        b'<MEANING/></WORD><WORD/><chapter NAME="x"/><Word NAME="y"/>')
    yield 'no_book', DECLARATION + b'<LIST><CHAPTER NAME="c"/></LIST>\n'
    yield 'broken_after_word', VALID[:VALID.index(b'<WORD NAME="Abel">') + 20]
    yield 'unclosed_book', VALID[:-len(b'</BOOK>\n')]
    yield 'zero_byte_inside', VALID.replace(b'<WORD NAME="Abel">', b'<WORD NAME="Ab\0el">')
    yield 'zero_byte_first', b'\0' + VALID
    yield 'invalid_utf8', book(
        b'<CHAPTER NAME="\xff\xfe"><WORD NAME="\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \x80">'
        b'<MEANING TEXT="cut \xe2\x80"/></WORD></CHAPTER>')
    yield 'utf8_cut_at_end', VALID + b'\xe2\x80'
    yield 'byte_order_mark', b'\xef\xbb\xbf' + VALID
    yield 'two_byte_order_marks', b'\xef\xbb\xbf' * 2 + VALID
    yield 'declared_latin1', VALID.replace(
        b'version="1.0"', b'version="1.0" encoding="ISO-8859-1"')
    yield 'declared_utf16', VALID.replace(b'version="1.0"', b'version="1.0" encoding="UTF-16"')
    yield 'utf16_document', b'\xff\xfe' + VALID.decode('utf-8').encode('utf-16-le')
    yield 'character_references', book(
        b'<CHAPTER NAME="&#0;&#xD800;&#1114112;&#x10FFFF;&#65535;&#99999999999;">'
        b'<WORD NAME="&undefined;&#;&#x;&amp"/></CHAPTER>')
    yield 'markup_kinds', book(
        b'<!-- c --><?pi x?><![CDATA[<BOOK NAME="cdata">]]>text<CHAPTER NAME="c" NAME="d"'
        b' TEXT="t" xmlns:x="u" x:NAME="q"><x:WORD NAME="w"/><WORD NAME=\'w\'/></CHAPTER>')
    yield 'deep_nesting', nested(500)
    yield 'internal_entity', (DECLARATION + b'<!DOCTYPE BOOK [<!ENTITY n "Names">]>\n'
                              + b'<BOOK NAME="&n;"><CHAPTER NAME="&n;"/></BOOK>\n')
    yield 'billion_laughs', laughs(10)
    yield 'quadratic_blowup', quadratic(100)
    yield 'external_entity', (
        DECLARATION + b'<!DOCTYPE BOOK [<!ENTITY x SYSTEM "file:///etc/passwd">]>\n'
        + b'<BOOK NAME="&x;"/>\n')
    yield 'attribute_default', (
        DECLARATION + b'<!DOCTYPE BOOK [<!ATTLIST CHAPTER NAME CDATA "default">]>\n'
        + b'<BOOK NAME="b"><CHAPTER/></BOOK>\n')


def search_seeds():
    yield 'empty', b''
    for name, text in [
            ('letter', 'a'), ('anchored', '^ab$'), ('escaped_parenthesis', 'abel \\(son'),
            ('set', '[Ca]leb'), ('negated_set_bracket_first', '[^](]x'),
            ('word_class_range', '^(a|e)[a-z]+el$'), ('back_reference', '(\\w+) \\1'),
            ('word_boundaries', '\\bjoh?n\\b'), ('optional_letters', 'b(a|e)?th?[- ]?(s|sh)?e?'),
            ('counted', '[aeiou]{3}'), ('counted_range', 'x{1,1000}'), ('wildcard_count', '.{0,300}z'),
            ('look_aheads', '(?=.*a)(?!.*e)'), ('non_capturing', '(?:ab|cd)+'),
            ('typographic_apostrophe', 'canaan\u2019s'), ('unclosed_group', '(ab'),
            ('unclosed_set', '[ab'), ('bad_count', 'a{3,2}'), ('huge_count', 'a{99999999999}'),
            ('wildcard_loops', '(.*){4}z'), ('loop_over_wildcards', '(.|.|.)*z'),
            ('letter_loops', 'a*' * 141), ('nested_groups', '(' * 100 + 'boaz' + ')' * 100),
            ('nested_look_aheads', '(?=' * 4 + 'boaz' + ')' * 4),
            ('open_groups', '(' * 12000), ('open_look_aheads', '(?=' * 30),
            ('ten_wildcard_loops', '(.*){10}z'), ('thousand_wildcard_loops', '(.*){1000}'),
            ('nested_counts', '((a{1000}){1000}){100}'), ('alternation', 'aaron|' * 50 + 'boaz'),
            ('long_literal', 'In the beginning God created the heaven and the earth. ' * 40),
            ('malformed_count_then_group', '(.{335]{(){1000'),
            ('back_reference_past_limit', '6{1000}\\22222'),
            ('own_look_aheads_past_limit', '((?!)(?!)){9'),
            ('copies_of_zero_counts', '((a{1000}){0}){30}')]:
        yield name, text.encode('utf-8')


def seeds():
    for name, data in file_seeds():
        yield 'file_' + name, as_file(data)
    for name, data in document_seeds():
        yield 'document_' + name, as_document(data)


def write_corpus(folder_name, corpus):
    folder = os.path.join(HERE, folder_name)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    for name, data in corpus:
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)


def main():
    write_corpus('corpus', seeds())
    write_corpus('search_corpus', search_seeds())
    return 0


if __name__ == '__main__':
    sys.exit(main())
