/*
 * Builds small XML elements in memory, looks up their children and attributes by name, and writes
 * them recursively through a QXmlStreamWriter, passing every text and attribute value through
 * texte_xml_valide first.
 */
#include "export/docx/element_xml.h"

#include <QXmlStreamWriter>

qsizetype ElementXml::indice(QLatin1StringView n) const
{
    // A linear search; when names are duplicated, the first one wins.
    for (qsizetype i = 0; i < enfants.size(); ++i) {
        if (enfants.at(i).nom == n)
            return i;
    }
    return -1;
}

ElementXml* ElementXml::enfant(QLatin1StringView n)
{
    const qsizetype i = indice(n);
    return i < 0 ? nullptr : &enfants[i];
}

const ElementXml* ElementXml::enfant(QLatin1StringView n) const
{
    const qsizetype i = indice(n);
    return i < 0 ? nullptr : &enfants.at(i);
}

ElementXml& ElementXml::ajouter(ElementXml e)
{
    enfants.append(std::move(e));
    return enfants.last();
}

QString ElementXml::attribut(QLatin1StringView n) const
{
    for (const AttributXml& a : attributs) {
        if (a.nom == n)
            return a.valeur;
    }
    return QString();
}

void ElementXml::definir_attribut(QLatin1StringView n, const QString& valeur)
{
    for (AttributXml& a : attributs) {
        if (a.nom == n) {
            a.valeur = valeur;
            return;
        }
    }
    // A new name is appended, so attributes are written in the order they were first set.
    attributs.append({n, valeur});
}

namespace {

// Judges the code unit at i, looking at a neighbour for surrogates: a high surrogate that ends the
// text, or a low surrogate after one that is not high, is out.
bool hors_xml(const char16_t* d, qsizetype i, qsizetype n)
{
    const char16_t c = d[i];
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    if (c < 0xD800)
        return false;
    if (c <= 0xDBFF) // high surrogate: needs a low one after it
        return i + 1 >= n || d[i + 1] < 0xDC00 || d[i + 1] > 0xDFFF;
    if (c <= 0xDFFF) // low surrogate: needs a high one before it
        return i == 0 || d[i - 1] < 0xD800 || d[i - 1] > 0xDBFF;
    return c == 0xFFFE || c == 0xFFFF;
}

} // namespace

QString texte_xml_valide(const QString& texte)
{
    const auto* d = reinterpret_cast<const char16_t*>(texte.utf16());
    const qsizetype n = texte.size();
    qsizetype i = 0;
    // Finds the first bad unit; only from there is a copy made, still judged against the original
    // data d.
    while (i < n && !hors_xml(d, i, n))
        ++i;
    if (i == n)
        return texte; // the usual case: no copy
    QString propre = texte;
    for (; i < n; ++i) {
        if (hors_xml(d, i, n))
            propre[i] = QChar::ReplacementCharacter;
    }
    return propre;
}

void ecrire_element(QXmlStreamWriter& xml, const ElementXml& e)
{
    // With no children and no text the element is self-closing, so no end tag follows.
    if (e.enfants.isEmpty() && e.texte.isEmpty()) {
        xml.writeEmptyElement(e.nom);
    } else {
        xml.writeStartElement(e.nom);
    }
    for (const AttributXml& a : e.attributs)
        xml.writeAttribute(a.nom, texte_xml_valide(a.valeur));
    if (!e.texte.isEmpty())
        xml.writeCharacters(texte_xml_valide(e.texte));
    for (const ElementXml& enfant : e.enfants)
        ecrire_element(xml, enfant);
    if (!e.enfants.isEmpty() || !e.texte.isEmpty())
        xml.writeEndElement();
}
