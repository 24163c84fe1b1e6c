// Packed page items. Layout (varint = unsigned LEB128):
//
//   page    := varint(count) item{count}
//   item    := varint(name id) text varint(count) item{count}
//   text    := varint(0)                  empty text
//            | varint(1) string           any other text, kept as it is
//            | varint(2n + 2 + b) attr{n}  n >= 1 pairs ` name="value"`, the
//                                         first without its blank when b = 1
//                                         (as the file reader leaves it)
//   attr    := varint(attribute id) string      the value as written, escaped
//   string  := varint(length * 4 + kind) bytes
//              kind 0: Latin-1, one byte per character
//              kind 1: UTF-16LE, two bytes per character
//              kind 2: digits and ".-,:/ " as 4-bit codes, two per byte (low
//                      nibble first); positions, dates and amounts take half
//                      the room
//
// Names are numbered in the order they are first met; the tables live as
// long as the packer, so every form it made can be read back. A text is
// split into pairs only when writing the pairs back gives the same text,
// which keeps the round trip exact for any text.
#include "rpPagePack.h"

#include "rpXML.h"

namespace {

using TBuffer = std::vector<uint8_t>;

void PutVarint(TBuffer& Out, uint64_t V)
{
    while (V >= 0x80) {
        Out.push_back(uint8_t(V) | 0x80);
        V >>= 7;
    }
    Out.push_back(uint8_t(V));
}

// The 4-bit alphabet of kind-2 strings.
constexpr char16_t Nibbles[16]
    = { u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'.', u'-', u',', u':', u'/', u' ' };

int NibbleOf(char16_t C)
{
    if (C >= u'0' && C <= u'9')
        return C - u'0';
    switch (C) {
    case u'.':
        return 10;
    case u'-':
        return 11;
    case u',':
        return 12;
    case u':':
        return 13;
    case u'/':
        return 14;
    case u' ':
        return 15;
    }
    return -1;
}

void PutString(TBuffer& Out, QStringView S)
{
    bool narrow = true;
    bool nibbles = S.size() >= 2;
    for (QChar c : S) {
        if (c.unicode() > 0xFF)
            narrow = nibbles = false;
        else if (nibbles && NibbleOf(c.unicode()) < 0)
            nibbles = false;
        if (!narrow)
            break;
    }
    PutVarint(Out, uint64_t(S.size()) * 4 + (nibbles ? 2 : narrow ? 0 : 1));
    if (nibbles) {
        for (qsizetype i = 0; i < S.size(); i += 2) {
            const int lo = NibbleOf(S[i].unicode());
            const int hi = i + 1 < S.size() ? NibbleOf(S[i + 1].unicode()) : 0;
            Out.push_back(uint8_t(lo | (hi << 4)));
        }
    } else if (narrow) {
        for (QChar c : S)
            Out.push_back(uint8_t(c.unicode()));
    } else {
        for (QChar c : S) {
            Out.push_back(uint8_t(c.unicode() & 0xFF));
            Out.push_back(uint8_t(c.unicode() >> 8));
        }
    }
}

uint64_t ReadVarint(const uint8_t*& Data, const uint8_t* End)
{
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (Data == End)
            TrpPackedReader::Fail();
        const uint8_t b = *Data++;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
    TrpPackedReader::Fail();
}

} // namespace

int TrpPagePack::NameId(const QString& Name)
{
    // Item names are shared copies of a few alias names: their text buffer
    // identifies them without hashing the characters.
    TRecent& recent = FRecent[(quintptr(Name.constData()) >> 4) % std::size(FRecent)];
    if (recent.Buffer == Name.constData())
        return recent.Id;
    const auto known = FNameBuffers.constFind(Name.constData());
    if (known != FNameBuffers.cend()) {
        recent = { Name.constData(), *known };
        return *known;
    }
    auto it = FNameIds.constFind(Name);
    if (it == FNameIds.cend()) {
        FNames.push_back(Name);
        it = FNameIds.insert(Name, int(FNames.size()) - 1);
    }
    // Kept in FNames, the buffer cannot be freed and reused by another text.
    if (FNames[size_t(*it)].constData() == Name.constData())
        FNameBuffers.insert(Name.constData(), *it);
    return *it;
}

int TrpPagePack::AttrId(QStringView Name)
{
    // A handful of names (t, u, l, w, h, ...): a scan beats hashing a copy.
    for (size_t i = 0; i < FAttrs.size(); ++i)
        if (FAttrs[i] == Name)
            return int(i);
    FAttrs.push_back(Name.toString());
    return int(FAttrs.size()) - 1;
}

void TrpPagePack::PackText(const QString& Text, std::vector<uint8_t>& Out)
{
    if (Text.isEmpty()) {
        PutVarint(Out, 0);
        return;
    }
    // Split into ` name="value"` pairs; anything else is kept raw.
    struct TPair {
        QStringView Name, Value;
    };
    TPair pairs[16];
    int n = 0;
    // One pass over the characters: this runs for every object of every
    // page a file holds.
    const QStringView t(Text);
    const char16_t* c = t.utf16();
    const qsizetype size = t.size();
    const bool bare = c[0] != u' ';
    bool split = true;
    for (qsizetype i = 0; split && i < size;) {
        if (n == 16 || (!(bare && i == 0) && c[i++] != u' ')) {
            split = false;
            break;
        }
        const qsizetype name = i;
        while (i < size && c[i] != u'=' && c[i] != u' ' && c[i] != u'"')
            ++i;
        if (i == name || i + 1 >= size || c[i] != u'=' || c[i + 1] != u'"') {
            split = false;
            break;
        }
        const qsizetype eq = i;
        i += 2;
        const qsizetype value = i;
        while (i < size && c[i] != u'"')
            ++i;
        if (i == size) {
            split = false;
            break;
        }
        pairs[n++] = { t.mid(name, eq - name), t.mid(value, i - value) };
        ++i;
    }
    if (!split) {
        PutVarint(Out, 1);
        PutString(Out, Text);
        return;
    }
    PutVarint(Out, uint64_t(n) * 2 + 2 + (bare ? 1 : 0));
    for (int k = 0; k < n; ++k) {
        PutVarint(Out, uint64_t(AttrId(pairs[k].Name)));
        PutString(Out, pairs[k].Value);
    }
}

void TrpPagePack::PackItem(const TrpXMLItem* Item, std::vector<uint8_t>& Out)
{
    PutVarint(Out, uint64_t(NameId(Item->Name())));
    PackText(Item->Text(), Out);
    PutVarint(Out, uint64_t(Item->Count()));
    for (int i = 0; i < Item->Count(); ++i)
        PackItem(Item->Items(i), Out);
}

QByteArray TrpPagePack::Pack(const TrpXMLItem* Item)
{
    // Built in a reused buffer, then copied once at its final size.
    FBuffer.clear();
    PutVarint(FBuffer, uint64_t(Item->Count()));
    for (int i = 0; i < Item->Count(); ++i)
        PackItem(Item->Items(i), FBuffer);
    return QByteArray(reinterpret_cast<const char*>(FBuffer.data()), qsizetype(FBuffer.size()));
}

void TrpPagePack::Unpack(const QByteArray& Bytes, TrpXMLItem* Item) const
{
    TrpPackedReader reader(*this, Bytes);
    const int count = reader.Count();
    Item->Reserve(Item->Count() + count);
    for (int i = 0; i < count; ++i)
        reader.ReadRest(Item->Add(reader.Name(reader.NameId())));
}

int TrpPagePack::Count(const QByteArray& Bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(Bytes.constData());
    return Bytes.isEmpty() ? 0 : int(ReadVarint(data, data + Bytes.size()));
}

void TrpPagePack::Clear()
{
    FNames.clear();
    FNameIds.clear();
    FNameBuffers.clear();
    for (TRecent& r : FRecent)
        r = TRecent();
    FAttrs.clear();
}

// ------------------------------------------------------------- reading

TrpPackedReader::TrpPackedReader(const TrpPagePack& Pack, const QByteArray& Bytes)
    : FPack(Pack)
    , FData(reinterpret_cast<const uint8_t*>(Bytes.constData()))
    , FEnd(FData + Bytes.size())
{
}

void TrpPackedReader::Fail()
{
    throw TrpStorageError(QStringLiteral("Damaged packed page"));
}

uint64_t TrpPackedReader::LongVarint()
{
    return ReadVarint(FData, FEnd);
}

size_t TrpPackedReader::Index(size_t Limit)
{
    const uint64_t v = Varint();
    if (v >= Limit)
        Fail();
    return size_t(v);
}

int TrpPackedReader::Count()
{
    // Each item takes at least three bytes: a count beyond what is left is
    // damage.
    const uint64_t v = Varint();
    if (v > Left() / 3)
        Fail();
    return int(v);
}

int TrpPackedReader::NameId()
{
    return int(Index(FPack.FNames.size()));
}

uint64_t TrpPackedReader::TextKind()
{
    const uint64_t kind = Varint();
    FBareFirst = false;
    if (kind < 2)
        return kind;
    const uint64_t pairs = (kind - 2) / 2;
    // Each pair takes at least two bytes.
    if (pairs == 0 || pairs > Left() / 2)
        Fail();
    FBareFirst = kind % 2 == 1;
    return pairs + 2;
}

const QString& TrpPackedReader::AttrName()
{
    return FPack.FAttrs[Index(FPack.FAttrs.size())];
}

uint64_t TrpPackedReader::StringHead(uint64_t& Length, uint64_t& Bytes)
{
    const uint64_t head = Varint();
    const uint64_t kind = head % 4;
    Length = head / 4;
    Bytes = kind == 2 ? (Length + 1) / 2 : kind == 1 ? Length * 2 : Length;
    if (kind == 3 || Length > (uint64_t(1) << 40) || Bytes > uint64_t(FEnd - FData))
        Fail();
    return kind;
}

void TrpPackedReader::String(QString& Out)
{
    uint64_t length = 0;
    uint64_t bytes = 0;
    const uint64_t kind = StringHead(length, bytes);
    if (kind == 2) {
        // Written in place: appending character by character cost more
        // than the rest of the unpacking.
        const qsizetype at = Out.size();
        Out.resize(at + qsizetype(length));
        QChar* to = Out.data() + at;
        for (uint64_t i = 0; i < length; ++i)
            to[i] = QChar(Nibbles[(FData[i / 2] >> (i % 2 ? 4 : 0)) & 0xF]);
        FData += bytes;
    } else if (kind == 1) {
        const qsizetype at = Out.size();
        Out.resize(at + qsizetype(length));
        QChar* to = Out.data() + at;
        for (uint64_t i = 0; i < length; ++i, FData += 2)
            to[i] = QChar(char16_t(FData[0] | (FData[1] << 8)));
    } else {
        Out += QLatin1StringView(reinterpret_cast<const char*>(FData), qsizetype(length));
        FData += length;
    }
}

void TrpPackedReader::SkipString()
{
    uint64_t length = 0;
    uint64_t bytes = 0;
    StringHead(length, bytes);
    FData += bytes;
}

void TrpPackedReader::Text(QString& Out)
{
    const uint64_t kind = TextKind();
    if (kind == 1) {
        String(Out);
        return;
    }
    for (uint64_t k = 2; k < kind; ++k) {
        if (k > 2 || !FBareFirst)
            Out += u' ';
        Out += AttrName();
        Out += u"=\"";
        String(Out);
        Out += u'"';
    }
}

void TrpPackedReader::ReadRest(TrpXMLItem* Item)
{
    // Explicit stack instead of recursion: (parent, children still to read).
    std::vector<std::pair<TrpXMLItem*, int>> stack;
    for (TrpXMLItem* item = Item;;) {
        QString text;
        Text(text);
        item->SetText(text);
        if (const int children = Count(); children > 0) {
            if (stack.size() >= size_t(TrpXMLDocument::MaxDepth))
                Fail();
            item->Reserve(children);
            stack.emplace_back(item, children);
        }
        while (!stack.empty() && stack.back().second == 0)
            stack.pop_back();
        if (stack.empty())
            return;
        --stack.back().second;
        item = stack.back().first->Add(Name(NameId()));
    }
}

void TrpPackedReader::SkipText()
{
    const uint64_t kind = TextKind();
    if (kind == 1) {
        SkipString();
    } else if (kind >= 2) {
        for (uint64_t k = 0; k < kind - 2; ++k) {
            Index(FPack.FAttrs.size());
            SkipString();
        }
    }
}

void TrpPackedReader::SkipRest()
{
    std::vector<int> stack; // children still to pass, level by level
    for (;;) {
        SkipText();
        if (const int children = Count(); children > 0) {
            if (stack.size() >= size_t(TrpXMLDocument::MaxDepth))
                Fail();
            stack.push_back(children);
        }
        while (!stack.empty() && stack.back() == 0)
            stack.pop_back();
        if (stack.empty())
            return;
        --stack.back();
        NameId();
    }
}
