#include "base/password/prj_password.h"
#include "base/types/int_text.h"

#include "base/memini/memini.h"

#include <sodium.h>

#include <cstdio>
#include <vector>

namespace {

constexpr char kRecordPrefix[] = "$zpw2$";
constexpr char kFieldSeparator = '$';
constexpr size_t kMaskBits = 32;
constexpr size_t kLegacyMinLength = 37; // 32 mask + 2 length + "0" + 2 checksum
constexpr int kWindowPosBase = 116;
constexpr uint32_t kWindowPosSpan = 908; // 116..1023
constexpr uint64_t kMaxOps = 10;
constexpr size_t kMaxMem = crypto_pwhash_argon2id_MEMLIMIT_MODERATE;
constexpr int kB64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
constexpr char kSignContext[] = "ZELPW2";

VPrjPassword::HashCost gHashCost = {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

/// Reads the leading digits of `base` in the window text[pos, pos+width); -1 when none.
int ReadWindow(std::string_view text, size_t pos, size_t width, int base) {
    int value = 0;
    size_t n = 0;
    for (; n < width && pos + n < text.size(); ++n) {
        int d = HexDigitValue(text[pos + n]);
        if (d < 0 || d >= base)
            break;
        value = value * base + d;
    }
    return n == 0 ? -1 : value;
}

void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

template <size_t N>
std::vector<uint8_t> SignedMessage(uint32_t mask, VPrjPassword::HashCost cost,
                                   const std::array<uint8_t, 16>& salt,
                                   const std::array<uint8_t, N>& pk) {
    std::vector<uint8_t> m(kSignContext, kSignContext + sizeof kSignContext - 1);
    PutLe(m, mask, 4);
    PutLe(m, cost.mOps, 8);
    PutLe(m, cost.mMem, 8);
    m.insert(m.end(), salt.begin(), salt.end());
    m.insert(m.end(), pk.begin(), pk.end());
    return m;
}

std::string ToBase64(const uint8_t* data, size_t n) {
    std::string s(sodium_base64_ENCODED_LEN(n, kB64Variant), '\0');
    sodium_bin2base64(s.data(), s.size(), data, n, kB64Variant);
    s.resize(std::char_traits<char>::length(s.c_str()));
    return s;
}

/// Decodes exactly `n` bytes from the whole field; false otherwise.
bool FromBase64(std::string_view field, uint8_t* out, size_t n) {
    size_t len = 0;
    const char* end = nullptr;
    std::string f(field);
    if (sodium_base642bin(out, n, f.c_str(), f.size(), nullptr, &len, &end, kB64Variant) != 0)
        return false;
    return len == n && end == f.c_str() + f.size();
}

/// A decimal number of at most 20 digits and nothing else.
bool ReadDecimal(std::string_view field, uint64_t& out) {
    if (field.empty() || field.size() > 19)
        return false;
    uint64_t v = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

bool CostAcceptable(VPrjPassword::HashCost c) {
    return c.mOps >= crypto_pwhash_argon2id_OPSLIMIT_MIN && c.mOps <= kMaxOps &&
           c.mMem >= crypto_pwhash_argon2id_MEMLIMIT_MIN && c.mMem <= kMaxMem;
}

} // namespace

VPrjPassword::HashCost VPrjPassword::DefaultHashCost() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

void VPrjPassword::SetHashCost(HashCost cost) {
    gHashCost = cost;
}

VPrjPassword::HashCost VPrjPassword::GetHashCost() {
    return gHashCost;
}

VPrjPassword::VPrjPassword() = default;

VPrjPassword::~VPrjPassword() {
    Wipe();
}

void VPrjPassword::Wipe() {
    if (!mText.empty())
        sodium_memzero(mText.data(), mText.size());
    mText.clear();
    sodium_memzero(mKey.mSecretKey.data(), mKey.mSecretKey.size());
    mKey = KeyPair();
}

void VPrjPassword::Reset() {
    Wipe();
    mHasPassword = false;
    mEntered = true;
    mDamaged = false;
    mStored = Verifier();
    mLoadedRecord.clear();
}

void VPrjPassword::SetPassword(std::string_view text) {
    Wipe();
    mText = std::string(text.substr(0, kMaxLength));
    mHasPassword = !mText.empty();
    mStored = Verifier();
}

bool VPrjPassword::DeriveKeyPair(std::string_view password, KeyPair& kp) {
    if (!SodiumReady() || !CostAcceptable(kp.mCost))
        return false;
    std::array<uint8_t, crypto_sign_SEEDBYTES> seed{};
    bool ok =
        crypto_pwhash(seed.data(), seed.size(), password.data(), password.size(), kp.mSalt.data(),
                      kp.mCost.mOps, kp.mCost.mMem, crypto_pwhash_ALG_ARGON2ID13) == 0 &&
        crypto_sign_seed_keypair(kp.mPublicKey.data(), kp.mSecretKey.data(), seed.data()) == 0;
    sodium_memzero(seed.data(), seed.size());
    kp.mReady = ok;
    return ok;
}

bool VPrjPassword::CheckEntry(std::string_view entry) {
    if (!mHasPassword) {
        mEntered = true;
        return true;
    }
    bool match = false;
    if (!mText.empty()) {
        match = entry.size() == mText.size() &&
                sodium_memcmp(entry.data(), mText.data(), mText.size()) == 0;
    } else if (mStored.mValid) {
        KeyPair kp;
        kp.mCost = mStored.mCost;
        kp.mSalt = mStored.mSalt;
        if (DeriveKeyPair(entry, kp) &&
            sodium_memcmp(kp.mPublicKey.data(), mStored.mPublicKey.data(), kp.mPublicKey.size()) ==
                0) {
            match = true;
            mKey = kp;
            mText = std::string(entry);
        }
        sodium_memzero(kp.mSecretKey.data(), kp.mSecretKey.size());
    }
    if (match)
        mEntered = true;
    return match;
}

bool VPrjPassword::AskUntilValid(const std::function<bool(std::string& entry)>& prompt) {
    if (!mHasPassword) {
        mEntered = true;
        return true;
    }
    if (mDamaged) {
        // No entry can unlock a damaged record; asking would only repeat forever.
        mEntered = false;
        return false;
    }
    for (;;) {
        std::string entry;
        if (!prompt || !prompt(entry)) {
            sodium_memzero(entry.data(), entry.size());
            mEntered = false;
            return false;
        }
        bool ok = CheckEntry(entry);
        sodium_memzero(entry.data(), entry.size());
        if (ok)
            return true;
    }
}

// ---- old record form ---------------------------------------------------------------------

std::string VPrjPassword::EncodeLegacyRecord(uint32_t mask, std::string_view password) {
    password = password.substr(0, kMaxLength);
    std::string r;
    for (size_t i = 0; i < kMaskBits; ++i)
        r.push_back((mask >> i) & 1u ? '1' : '0');
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(password.size()));
    r += buf;
    for (char c : password) {
        std::snprintf(buf, sizeof buf, "%03o", static_cast<unsigned>(static_cast<uint8_t>(c)));
        r += buf;
    }
    r.push_back('0');
    unsigned sum = 0;
    for (char c : r)
        sum += static_cast<uint8_t>(c);
    std::snprintf(buf, sizeof buf, "%02x", sum % 256);
    r += buf;
    return r;
}

VPrjPassword::LegacyRecord VPrjPassword::DecodeLegacyRecord(std::string_view text) {
    LegacyRecord rec;
    if (text.size() < kLegacyMinLength)
        return rec;
    for (size_t i = 0; i < kMaskBits; ++i)
        if (text[i] != '0')
            rec.mMask |= 1u << i;
    rec.mMaskRead = true;
    size_t pos = kMaskBits;
    int n = ReadWindow(text, pos, 2, 16);
    // The length must be one the writer can produce and fit into the text.
    if (n < 0 || static_cast<size_t>(n) > kMaxLength ||
        kLegacyMinLength + 3 * static_cast<size_t>(n) > text.size())
        return rec;
    pos += 2;
    for (int i = 0; i < n; ++i, pos += 3) {
        int c = ReadWindow(text, pos, 3, 8);
        if (c < 0 || c > 0xFF)
            return rec;
        rec.mPassword.push_back(static_cast<char>(c));
    }
    if (text[pos] != '0')
        return rec;
    ++pos;
    unsigned sum = 0;
    for (size_t i = 0; i < pos; ++i)
        sum += static_cast<uint8_t>(text[i]);
    int stored = ReadWindow(text, pos, 2, 16);
    if (stored < 0)
        stored = 0;
    if (static_cast<unsigned>(stored) != sum % 256)
        return rec;
    rec.mOk = true;
    return rec;
}

// ---- new record form ---------------------------------------------------------------------

bool VPrjPassword::ParseRecord(std::string_view text, Verifier& v) {
    v = Verifier();
    const size_t prefixLen = sizeof kRecordPrefix - 1;
    if (text.substr(0, prefixLen) != kRecordPrefix)
        return false;
    std::vector<std::string_view> f;
    size_t start = prefixLen;
    for (;;) {
        size_t sep = text.find(kFieldSeparator, start);
        f.push_back(text.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos)
            break;
        start = sep + 1;
        if (f.size() > 6)
            return false;
    }
    if (f.size() != 6 || f[0].size() != 8)
        return false;
    uint32_t mask = 0;
    for (char c : f[0]) {
        int d = HexDigitValue(c);
        if (d < 0)
            return false;
        mask = mask << 4 | static_cast<uint32_t>(d);
    }
    uint64_t ops = 0, mem = 0;
    if (!ReadDecimal(f[1], ops) || !ReadDecimal(f[2], mem))
        return false;
    v.mCost = {ops, static_cast<size_t>(mem)};
    if (!CostAcceptable(v.mCost))
        return false;
    std::array<uint8_t, kSignatureBytes> sig{};
    if (!SodiumReady() || !FromBase64(f[3], v.mSalt.data(), v.mSalt.size()) ||
        !FromBase64(f[4], v.mPublicKey.data(), v.mPublicKey.size()) ||
        !FromBase64(f[5], sig.data(), sig.size()))
        return false;
    std::vector<uint8_t> msg = SignedMessage(mask, v.mCost, v.mSalt, v.mPublicKey);
    if (crypto_sign_verify_detached(sig.data(), msg.data(), msg.size(), v.mPublicKey.data()) != 0)
        return false;
    v.mMask = mask;
    v.mValid = true;
    return true;
}

std::string VPrjPassword::MakeRecord() {
    if (!SodiumReady())
        return std::string();
    if (!mKey.mReady) {
        mKey = KeyPair();
        mKey.mCost = gHashCost;
        randombytes_buf(mKey.mSalt.data(), mKey.mSalt.size());
        if (!DeriveKeyPair(mText, mKey))
            return std::string();
    }
    std::vector<uint8_t> msg = SignedMessage(mMask, mKey.mCost, mKey.mSalt, mKey.mPublicKey);
    std::array<uint8_t, kSignatureBytes> sig{};
    if (crypto_sign_detached(sig.data(), nullptr, msg.data(), msg.size(), mKey.mSecretKey.data()) !=
        0)
        return std::string();
    char head[64];
    std::snprintf(head, sizeof head, "%s%08x$%llu$%llu$", kRecordPrefix,
                  static_cast<unsigned>(mMask), static_cast<unsigned long long>(mKey.mCost.mOps),
                  static_cast<unsigned long long>(mKey.mCost.mMem));
    return std::string(head) + ToBase64(mKey.mSalt.data(), mKey.mSalt.size()) + kFieldSeparator +
           ToBase64(mKey.mPublicKey.data(), mKey.mPublicKey.size()) + kFieldSeparator +
           ToBase64(sig.data(), sig.size());
}

bool VPrjPassword::Store(VMemIniFile& ini) {
    bool ok = true;
    bool protectedRecord = true;
    std::string record;
    if (mDamaged) {
        // A damaged record stays as it was: saving must not turn it into an open one.
        record = mLoadedRecord;
    } else if (!mHasPassword) {
        record = EncodeLegacyRecord(mMask, "");
        protectedRecord = false;
    } else if (!mText.empty()) {
        record = MakeRecord();
        if (record.empty()) {
            record = kRecordPrefix; // loads as damaged
            ok = false;
        }
    } else {
        // Loaded and not entered: the signed record cannot change, so it is kept.
        record = mLoadedRecord;
    }
    VSection* filter = ini.GetSection(kSection);
    if (record.empty())
        filter->DeleteKey(kKey);
    else
        filter->SetString(kKey, record);

    uint32_t w = kWindowPosBase + (SodiumReady() ? randombytes_uniform(kWindowPosSpan) : 0);
    w = protectedRecord ? (w | 1u) : (w & ~1u);
    ini.GetSection(kMarkerSection)->SetInt(kMarkerKey, w, false);
    return ok;
}

void VPrjPassword::Load(VMemIniFile& ini) {
    std::string text;
    if (VSection* s = ini.FindSection(kSection))
        text = s->GetValueText(kKey);
    Wipe();
    mStored = Verifier();
    mLoadedRecord = text;

    if (text.empty()) {
        int32_t w = 0;
        if (VSection* s = ini.FindSection(kMarkerSection))
            w = s->GetInt(kMarkerKey, 0);
        mDamaged = (w & 1) != 0;
        mEntered = true;
        mHasPassword = false;
        return;
    }

    if (text.compare(0, sizeof kRecordPrefix - 1, kRecordPrefix) == 0) {
        Verifier v;
        if (!ParseRecord(text, v)) {
            mDamaged = true;
            mHasPassword = true;
            mEntered = false;
            return;
        }
        mStored = v;
        mMask = v.mMask;
        mHasPassword = true;
        mDamaged = false;
        mEntered = false;
        return;
    }

    LegacyRecord rec = DecodeLegacyRecord(text);
    if (rec.mMaskRead)
        mMask = rec.mMask;
    if (!rec.mOk) {
        mDamaged = true;
        mHasPassword = true;
        mEntered = false;
        sodium_memzero(rec.mPassword.data(), rec.mPassword.size());
        return;
    }
    mDamaged = false;
    mText = rec.mPassword;
    sodium_memzero(rec.mPassword.data(), rec.mPassword.size());
    mHasPassword = !mText.empty();
    mEntered = !mHasPassword;
}
