#pragma once
// The project password and the rights of a user who opens the project without it.
//
// The password is never stored in a reversible form. A protected project keeps in
// [Filter] "FilterMask" a record
//   "$zpw2$" <mask, 8 hex digits> "$" <opslimit> "$" <memlimit> "$" <salt> "$" <key> "$" <sig>
// (salt, key and sig in URL-safe base64 without padding). The key is the public half
// of a signing key pair whose seed is derived from the password with Argon2id
// (crypto_pwhash) over the salt; sig signs the mask, the cost parameters, the salt and
// the key. Loading verifies the signature without the password, so an edited mask
// makes the record damaged; a password entry is checked by deriving the key again.
//
// Records of older versions (the mask as 32 "0"/"1" characters, the password in octal
// and a checksum) are still read; they are written in the new form at the next save.
// A project without a password keeps the old form (no secret is involved).
// [STATISTICS] "WindowPos" is odd exactly when a password is set, so that removing the
// FilterMask of a protected project leaves it damaged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class VMemIniFile;

/// Project password, entered and damaged state, and the rights mask.
class VPrjPassword {
public:
    static constexpr size_t kMaxLength = 99;         ///< longest password in characters
    static constexpr uint32_t kRightOpen = 0x1;      ///< loading the project at all
    static constexpr uint32_t kRightConfigure = 0x2; ///< node configuration, make
    static constexpr uint32_t kRightExport = 0x4;    ///< reports and exports
    static constexpr uint32_t kRightNetwork = 0x8;   ///< downloads and network tools
    static constexpr const char* kSection = "Filter";
    static constexpr const char* kKey = "FilterMask";
    static constexpr const char* kMarkerSection = "STATISTICS";
    static constexpr const char* kMarkerKey = "WindowPos";

    /// Argon2id cost of new records: operations and memory in bytes.
    struct HashCost {
        uint64_t mOps;
        size_t mMem;
    };
    /// The shipped cost: libsodium's interactive limits.
    static HashCost DefaultHashCost();
    /// Sets the cost of records made from now on (tests use the minimum to run fast).
    static void SetHashCost(HashCost cost);
    static HashCost GetHashCost();

    VPrjPassword();
    ~VPrjPassword();
    VPrjPassword(const VPrjPassword&) = default;
    VPrjPassword& operator=(const VPrjPassword&) = default;

    /// No password, entered, not damaged; the mask keeps its value.
    void Reset();
    /// Sets the password (at most 99 characters; empty clears it). The entered flag is not
    /// touched, so a new password takes effect at the next project open.
    void SetPassword(std::string_view text);
    /// True when a password is set.
    bool HasPassword() const { return mHasPassword; }
    /// The password text while it is known in this session (set here or entered); empty
    /// when no password is set or it was loaded and not entered yet.
    const std::string& GetPassword() const { return mText; }
    bool IsEntered() const { return mEntered; }
    bool IsDamaged() const { return mDamaged; }
    uint32_t GetRightsMask() const { return mMask; }
    void SetRightsMask(uint32_t mask) { mMask = mask; }

    /// Not damaged, and no password or the password was entered.
    bool IsUnlocked() const { return !mDamaged && (!mHasPassword || mEntered); }
    /// Unlocked, or not damaged with the open right.
    bool MayOpen() const { return IsUnlocked() || (!mDamaged && (mMask & kRightOpen)); }
    bool MayConfigure() const { return IsUnlocked() || (mMask & kRightConfigure); }
    bool MayExport() const { return IsUnlocked() || (mMask & kRightExport); }
    bool MayGoOnline() const { return IsUnlocked() || (mMask & kRightNetwork); }

    /// Compares an entry with the password (case-sensitive, as a whole); a match sets the
    /// entered flag. True without a password.
    bool CheckEntry(std::string_view entry);
    /// The prompt at project open: without a password entered := true; otherwise asks
    /// through `prompt` until the entry matches (true) or the prompt is cancelled
    /// (`prompt` returns false; entered := false). A damaged record is not asked for: no
    /// entry could unlock it.
    bool AskUntilValid(const std::function<bool(std::string& entry)>& prompt);

    /// Writes the record and the WindowPos marker into the project INI. False when no
    /// record could be made (the crypto library failed); the file then holds a record that
    /// loads as damaged, never an unprotected one.
    bool Store(VMemIniFile& ini);
    /// Reads the record; a missing or damaged record sets the damaged flag.
    void Load(VMemIniFile& ini);

    /// The record form of older versions (written for projects without password).
    static std::string EncodeLegacyRecord(uint32_t mask, std::string_view password);
    /// Result of reading a record of the old form.
    struct LegacyRecord {
        bool mOk = false;       ///< all checks passed
        bool mMaskRead = false; ///< the record was long enough for the mask to be read
        uint32_t mMask = 0;
        std::string mPassword;
    };
    static LegacyRecord DecodeLegacyRecord(std::string_view text);

private:
    static constexpr size_t kSaltBytes = 16;
    static constexpr size_t kPublicKeyBytes = 32;
    static constexpr size_t kSecretKeyBytes = 64;
    static constexpr size_t kSignatureBytes = 64;

    struct Verifier {
        bool mValid = false;
        uint32_t mMask = 0;
        HashCost mCost{0, 0};
        std::array<uint8_t, kSaltBytes> mSalt{};
        std::array<uint8_t, kPublicKeyBytes> mPublicKey{};
    };
    struct KeyPair {
        bool mReady = false;
        HashCost mCost{0, 0};
        std::array<uint8_t, kSaltBytes> mSalt{};
        std::array<uint8_t, kPublicKeyBytes> mPublicKey{};
        std::array<uint8_t, kSecretKeyBytes> mSecretKey{};
    };

    static bool DeriveKeyPair(std::string_view password, KeyPair& kp);
    static bool ParseRecord(std::string_view text, Verifier& v);
    std::string MakeRecord();
    void Wipe();

    std::string mText;         // the password while known
    bool mHasPassword = false; // a password is set
    bool mEntered = true;      // entered since open, or none
    bool mDamaged = false;     // the stored record failed its checks
    uint32_t mMask = 0;        // rights without the password
    Verifier mStored;          // the loaded record (new form)
    KeyPair mKey;              // signing key of the known password
    std::string mLoadedRecord; // the record text as loaded, kept for damaged records
};
