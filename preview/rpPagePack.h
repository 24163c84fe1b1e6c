// The compact form of a finished prepared page: its object items (names,
// attribute texts, nesting) as a few bytes each, so that a long report
// stays small in memory without a temporary file. Items come back exactly
// as they were packed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

class TrpXMLItem;
class TrpPackedReader;

class TrpPagePack {
public:
    // The children of Item (not Item itself) in packed form.
    QByteArray Pack(const TrpXMLItem* Item);
    // Appends the packed children to Item. Bytes that were not made by
    // Pack of this object raise TrpStorageError.
    void Unpack(const QByteArray& Bytes, TrpXMLItem* Item) const;
    // Number of top-level items in a packed form.
    static int Count(const QByteArray& Bytes);
    // Forgets the name tables; earlier packed forms can no longer be read.
    void Clear();

private:
    friend class TrpPackedReader;
    int NameId(const QString& Name);
    int AttrId(QStringView Name);
    void PackItem(const TrpXMLItem* Item, std::vector<uint8_t>& Out);
    void PackText(const QString& Text, std::vector<uint8_t>& Out);

    // Item names (alias and class names) and attribute names met so far.
    std::vector<QString> FNames;
    QHash<QString, int> FNameIds;
    // Text buffers of names in FNames, for a lookup without hashing.
    QHash<const QChar*, int> FNameBuffers;
    // The last names looked up, by buffer, in front of that table.
    struct TRecent {
        const QChar* Buffer = nullptr;
        int Id = 0;
    };
    TRecent FRecent[64];
    std::vector<uint8_t> FBuffer;
    std::vector<QString> FAttrs;
};

// Reads a packed form in the order Pack wrote it, without making items: a
// page is rebuilt, or checked, straight from it. For each item: NameId,
// then its text (TextKind, then String or AttrName and String per pair),
// then Count of its children and the children themselves. Bytes that were
// not made by the packer raise TrpStorageError.
class TrpPackedReader {
public:
    // Pack must outlive the reader and Bytes must stay unchanged.
    TrpPackedReader(const TrpPagePack& Pack, const QByteArray& Bytes);
    // A number of items: the page's first, each item's after its text.
    int Count();
    // The next item's name, as an index into the pack's names.
    int NameId();
    const QString& Name(int Id) const { return FPack.FNames[size_t(Id)]; }
    // 0: no text; 1: one String follows, the text as it is; n + 2: n pairs
    // ` name="value"` follow (the first perhaps without its blank), each
    // AttrName then String (the value as written, escaped).
    uint64_t TextKind();
    const QString& AttrName();
    // Appends the next string to Out.
    void String(QString& Out);
    // After NameId: appends the item's text, as it was packed, to Out.
    void Text(QString& Out);
    // After NameId: the item's text and children go into Item.
    void ReadRest(TrpXMLItem* Item);
    // After NameId: passes over the item's text and children.
    void SkipRest();
    // After NameId: passes over the item's text only.
    void SkipText();
    [[noreturn]] static void Fail();

private:
    // Most numbers take one byte: that case is read here, inline.
    uint64_t Varint()
    {
        if (FData != FEnd && *FData < 0x80)
            return *FData++;
        return LongVarint();
    }
    uint64_t LongVarint();
    size_t Index(size_t Limit);
    size_t Left() const { return size_t(FEnd - FData); }
    // Reads a string's head: its kind (see the layout), its length in
    // characters and in bytes, checked against what is left.
    uint64_t StringHead(uint64_t& Length, uint64_t& Bytes);
    void SkipString();

    const TrpPagePack& FPack;
    const uint8_t* FData;
    const uint8_t* FEnd;
    // The text just begun has no blank before its first pair.
    bool FBareFirst = false;
};
