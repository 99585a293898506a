# 1,000,000 calls of a C library function without arguments through ctypes.
import ctypes

rand = ctypes.CDLL("libc.so.6").rand
rand.restype = ctypes.c_int
rand.argtypes = []
for _ in range(1000000):
    rand()
