#pragma once
// A two-byte marker at the very start of the program's own objects: 'X','Y'
// while the object lives, 'A','B' after its destructor. Object checks test it
// to catch use of freed or foreign memory.

/// Marker base; derive from it first.
class VCheckObj {
public:
    VCheckObj();
    ~VCheckObj();
    VCheckObj(const VCheckObj&);
    VCheckObj& operator=(const VCheckObj&) { return *this; }

    /// True while the marker is 'X','Y'; otherwise reports the assertion "0"
    /// (message only) and answers false. Unwritable memory ends the program.
    bool Check() const;

private:
    char mMark[2];
};

/// True when `p` may be written: not in the null guard region (the first
/// 64 KiB, which is never mapped).
bool IsWritableObjectPointer(const void* p);
