"""Code page 936 through this machine's iconv (glibc's), the conversion GCC's -fexec-charset=GBK
and the desktop build's layer use, for the browser build's scripts."""
import ctypes
import ctypes.util
import sys

_libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                        ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                        ctypes.POINTER(ctypes.c_size_t)]
_FAILED = ctypes.c_size_t(-1).value


def converter(to, source):
    """A function converting bytes from `source` to `to`, or None for what iconv refuses."""
    handle = _libc.iconv_open(to.encode(), source.encode())
    if handle is None or handle == ctypes.c_void_p(-1).value:
        sys.exit(f"iconv cannot convert {source} to {to}")

    def convert(data):
        _libc.iconv(handle, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        out = ctypes.create_string_buffer(16)
        in_ptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        out_ptr = ctypes.c_char_p(ctypes.addressof(out))
        in_left = ctypes.c_size_t(len(data))
        out_left = ctypes.c_size_t(16)
        result = _libc.iconv(handle, ctypes.byref(in_ptr), ctypes.byref(in_left),
                             ctypes.byref(out_ptr), ctypes.byref(out_left))
        if result == _FAILED or in_left.value != 0:
            return None
        return out.raw[:16 - out_left.value]
    return convert


_to_gbk = None


def gbk_bytes(ch):
    """The code page 936 bytes of one character, or None."""
    global _to_gbk
    if _to_gbk is None:
        _to_gbk = converter("GBK", "UTF-32LE")
    return _to_gbk(ord(ch).to_bytes(4, "little"))
