/*
 * Produces the fixed XML parts of a Word package, each as bytes built by partie around a lambda
 * that writes the root element. The parts are tied together by relationship ids and part names:
 * with avec_pied true, types_de_contenu declares word/footer1.xml, relations_document gives it the
 * id rId3 and fin_document points to that id, so all three must receive the same flag. The body
 * part is streamed by the caller instead: debut_document opens it on the caller's writer, the
 * caller writes the paragraphs, and fin_document closes it.
 */
#include "export/docx/parties_docx.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace parties_docx {

namespace {

constexpr char NS_PAQUET_RELATIONS[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Relationship and content types are built by appending a name to these prefixes, for example
// REL_OFFICE followed by styles.
constexpr char REL_OFFICE[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char TYPE_OFFICE[] = "application/vnd.openxmlformats-officedocument.";

// Id of the footer in the document's relationships.
constexpr char ID_PIED[] = "rId3";

// Writes the XML declaration with standalone set to yes, lets corps write the root element, then
// writeEndDocument closes anything corps left open; QXmlStreamWriter encodes into the array as
// UTF-8.
template <typename Corps> QByteArray partie(Corps corps)
{
    QByteArray octets;
    QXmlStreamWriter xml(&octets);
    xml.writeStartDocument(u"1.0"_s, true);
    corps(xml);
    xml.writeEndDocument();
    return octets;
}

// Ids are only compared within one relationships part, so rId3 can name app.xml at package level
// and the footer in the document's relationships.
void relation(QXmlStreamWriter& xml, const char* id, const QString& type, const char* cible)
{
    xml.writeEmptyElement("Relationship");
    xml.writeAttribute("Id", id);
    xml.writeAttribute("Type", type);
    xml.writeAttribute("Target", cible);
}

// Part names here are absolute within the package and start with a slash, whereas relationship
// targets are relative to the folder of the part that holds them.
void surcharge(QXmlStreamWriter& xml, const char* partie, const QString& type)
{
    xml.writeEmptyElement("Override");
    xml.writeAttribute("PartName", partie);
    xml.writeAttribute("ContentType", type);
}

void vide(QXmlStreamWriter& xml, const char* nom, const QString& valeur)
{
    xml.writeEmptyElement(nom);
    xml.writeAttribute("w:val", valeur);
}

// Converts to UTC before formatting, so the Z suffix holds: a local time of 14:30:05 at UTC+2 is
// written with 12:30:05Z as its time part.
QString date_w3c(const QDateTime& t)
{
    return t.toUTC().toString(u"yyyy-MM-ddTHH:mm:ssZ"_s);
}

} // namespace

// The two Default entries give a type to every .rels and .xml part by extension; each Override
// gives one part its specific type over that default. The footer's entry is written only with
// avec_pied, matching relations_document.
QByteArray types_de_contenu(bool avec_pied)
{
    return partie([&](QXmlStreamWriter& xml) {
        xml.writeStartElement("Types");
        xml.writeDefaultNamespace(
            u"http://schemas.openxmlformats.org/package/2006/content-types"_s);
        xml.writeEmptyElement("Default");
        xml.writeAttribute("Extension", "rels");
        xml.writeAttribute("ContentType",
                           "application/vnd.openxmlformats-package.relationships+xml");
        xml.writeEmptyElement("Default");
        xml.writeAttribute("Extension", "xml");
        xml.writeAttribute("ContentType", "application/xml");
        const QString wml = QLatin1StringView(TYPE_OFFICE) + u"wordprocessingml."_s;
        surcharge(xml, "/word/document.xml", wml + u"document.main+xml"_s);
        surcharge(xml, "/word/styles.xml", wml + u"styles+xml"_s);
        surcharge(xml, "/word/settings.xml", wml + u"settings+xml"_s);
        if (avec_pied)
            surcharge(xml, "/word/footer1.xml", wml + u"footer+xml"_s);
        surcharge(xml, "/docProps/core.xml",
                  u"application/vnd.openxmlformats-package.core-properties+xml"_s);
        surcharge(xml, "/docProps/app.xml",
                  QLatin1StringView(TYPE_OFFICE) + u"extended-properties+xml"_s);
        xml.writeEndElement();
    });
}

QByteArray relations_package()
{
    return partie([](QXmlStreamWriter& xml) {
        xml.writeStartElement("Relationships");
        xml.writeDefaultNamespace(QLatin1StringView(NS_PAQUET_RELATIONS));
        relation(xml, "rId1", QLatin1StringView(REL_OFFICE) + u"officeDocument"_s,
                 "word/document.xml");
        relation(
            xml, "rId2",
            u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"_s,
            "docProps/core.xml");
        relation(xml, "rId3", QLatin1StringView(REL_OFFICE) + u"extended-properties"_s,
                 "docProps/app.xml");
        xml.writeEndElement();
    });
}

// Targets are relative to the word folder, where document.xml lives.
QByteArray relations_document(bool avec_pied)
{
    return partie([&](QXmlStreamWriter& xml) {
        xml.writeStartElement("Relationships");
        xml.writeDefaultNamespace(QLatin1StringView(NS_PAQUET_RELATIONS));
        relation(xml, "rId1", QLatin1StringView(REL_OFFICE) + u"styles"_s, "styles.xml");
        relation(xml, "rId2", QLatin1StringView(REL_OFFICE) + u"settings"_s, "settings.xml");
        if (avec_pied)
            relation(xml, ID_PIED, QLatin1StringView(REL_OFFICE) + u"footer"_s, "footer1.xml");
        xml.writeEndElement();
    });
}

// Declares two default styles: the paragraph style Normal, which carries the formatting given in
// normal, and the character style Default Paragraph Font with no formatting of its own.
QByteArray styles(const StyleNormalDocx& normal)
{
    return partie([&](QXmlStreamWriter& xml) {
        xml.writeStartElement("w:styles");
        xml.writeNamespace(QLatin1StringView(NS_W), u"w"_s);

        xml.writeStartElement("w:style");
        xml.writeAttribute("w:type", "paragraph");
        xml.writeAttribute("w:default", "1");
        xml.writeAttribute("w:styleId", "Normal");
        vide(xml, "w:name", u"Normal"_s);
        xml.writeEmptyElement("w:qFormat");
        // An empty w:pPr or w:rPr is left out rather than written as an empty element; paragraph
        // properties come before run properties inside the style.
        if (!normal.pPr.enfants.isEmpty())
            ecrire_element(xml, normal.pPr);
        if (!normal.rPr.enfants.isEmpty())
            ecrire_element(xml, normal.rPr);
        xml.writeEndElement();

        xml.writeStartElement("w:style");
        xml.writeAttribute("w:type", "character");
        xml.writeAttribute("w:default", "1");
        xml.writeAttribute("w:styleId", "DefaultParagraphFont");
        vide(xml, "w:name", u"Default Paragraph Font"_s);
        vide(xml, "w:uiPriority", u"1"_s);
        xml.writeEmptyElement("w:semiHidden");
        xml.writeEmptyElement("w:unhideWhenUsed");
        xml.writeEndElement();

        xml.writeEndElement();
    });
}

QByteArray reglages()
{
    return partie([](QXmlStreamWriter& xml) {
        xml.writeStartElement("w:settings");
        xml.writeNamespace(QLatin1StringView(NS_W), u"w"_s);
        // The default tab stop is in twentieths of a point: 708 is about 1.25 cm.
        vide(xml, "w:defaultTabStop", u"708"_s);
        vide(xml, "w:characterSpacingControl", u"doNotCompress"_s);
        // Without it, Word opens the document in compatibility mode.
        xml.writeStartElement("w:compat");
        xml.writeEmptyElement("w:compatSetting");
        xml.writeAttribute("w:name", "compatibilityMode");
        xml.writeAttribute("w:uri", "http://schemas.microsoft.com/office/word");
        xml.writeAttribute("w:val", "15");
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

// The given paragraphs are copied in their order; the r namespace is declared for any r: attribute
// they contain.
QByteArray pied_de_page(const QList<ElementXml>& paragraphes)
{
    return partie([&](QXmlStreamWriter& xml) {
        xml.writeStartElement("w:ftr");
        xml.writeNamespace(QLatin1StringView(NS_W), u"w"_s);
        xml.writeNamespace(QLatin1StringView(NS_R), u"r"_s);
        for (const ElementXml& p : paragraphes)
            ecrire_element(xml, p);
        xml.writeEndElement();
    });
}

// Empty title, author or comments give no element at all; non-empty values pass through
// texte_xml_valide first. The author fills both creator and last-modified-by, and the revision is
// always 1.
QByteArray proprietes_coeur(const ProprietesDocx& p)
{
    return partie([&](QXmlStreamWriter& xml) {
        xml.writeStartElement("cp:coreProperties");
        xml.writeNamespace(
            u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties"_s, u"cp"_s);
        xml.writeNamespace(u"http://purl.org/dc/elements/1.1/"_s, u"dc"_s);
        xml.writeNamespace(u"http://purl.org/dc/terms/"_s, u"dcterms"_s);
        xml.writeNamespace(u"http://purl.org/dc/dcmitype/"_s, u"dcmitype"_s);
        xml.writeNamespace(u"http://www.w3.org/2001/XMLSchema-instance"_s, u"xsi"_s);
        const auto texte = [&](const char* nom, const QString& valeur) {
            if (!valeur.isEmpty())
                xml.writeTextElement(nom, texte_xml_valide(valeur));
        };
        texte("dc:title", p.titre);
        texte("dc:creator", p.auteur);
        texte("dc:description", p.commentaires);
        texte("cp:lastModifiedBy", p.auteur);
        xml.writeTextElement("cp:revision", "1");
        // Creation and modification share the same instant, p.creation, typed as W3CDTF.
        for (const char* nom : {"dcterms:created", "dcterms:modified"}) {
            xml.writeStartElement(nom);
            xml.writeAttribute("xsi:type", "dcterms:W3CDTF");
            xml.writeCharacters(date_w3c(p.creation));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
}

QByteArray proprietes_application(const ProprietesDocx& p)
{
    return partie([&](QXmlStreamWriter& xml) {
        xml.writeStartElement("Properties");
        xml.writeDefaultNamespace(
            u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"_s);
        xml.writeNamespace(
            u"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"_s, u"vt"_s);
        if (!p.application.isEmpty())
            xml.writeTextElement("Application", texte_xml_valide(p.application));
        xml.writeTextElement("DocSecurity", "0");
        xml.writeEndElement();
    });
}

// Leaves the writer inside w:body with the document, w:document and w:body open; the caller writes
// the body's paragraphs on the same writer and must then call fin_document, which closes them in
// reverse order.
void debut_document(QXmlStreamWriter& xml)
{
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement("w:document");
    xml.writeNamespace(QLatin1StringView(NS_W), u"w"_s);
    xml.writeNamespace(QLatin1StringView(NS_R), u"r"_s);
    xml.writeStartElement("w:body");
}

// The section properties go last in the body, after every paragraph the caller wrote. Page size
// and margins are the integers in s, in twentieths of a point as w:pgSz and w:pgMar expect;
// w:gutter is always 0.
void fin_document(QXmlStreamWriter& xml, const SectionDocx& s, bool avec_pied)
{
    const auto nombre = [](int n) { return QString::number(n); };
    xml.writeStartElement("w:sectPr");
    // The footer reference names ID_PIED, so it must only appear when relations_document also got
    // avec_pied, or the id would point to nothing.
    if (avec_pied) {
        xml.writeEmptyElement("w:footerReference");
        xml.writeAttribute("w:type", "default");
        xml.writeAttribute("r:id", ID_PIED);
    }
    xml.writeEmptyElement("w:pgSz");
    xml.writeAttribute("w:w", nombre(s.largeur));
    xml.writeAttribute("w:h", nombre(s.hauteur));
    xml.writeEmptyElement("w:pgMar");
    xml.writeAttribute("w:top", nombre(s.marge_haut));
    xml.writeAttribute("w:right", nombre(s.marge_droite));
    xml.writeAttribute("w:bottom", nombre(s.marge_bas));
    xml.writeAttribute("w:left", nombre(s.marge_gauche));
    xml.writeAttribute("w:header", nombre(s.distance_en_tete));
    xml.writeAttribute("w:footer", nombre(s.distance_pied));
    xml.writeAttribute("w:gutter", "0");
    xml.writeEmptyElement("w:cols");
    xml.writeAttribute("w:space", "708");
    xml.writeEmptyElement("w:docGrid");
    xml.writeAttribute("w:linePitch", "360");
    xml.writeEndElement(); // w:sectPr
    xml.writeEndElement(); // w:body
    xml.writeEndElement(); // w:document
    xml.writeEndDocument();
}

} // namespace parties_docx
