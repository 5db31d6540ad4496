#pragma once

#include "export/docx/document_docx.h"

#include <QByteArray>

class QXmlStreamWriter;

// The XML parts of a .docx package other than the body, and the frame of the body part.
namespace parties_docx {

inline constexpr char NS_W[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr char NS_R[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray types_de_contenu(bool avec_pied);                   // [Content_Types].xml
QByteArray relations_package();                                // _rels/.rels
QByteArray relations_document(bool avec_pied);                 // word/_rels/document.xml.rels
QByteArray styles(const StyleNormalDocx& normal);              // word/styles.xml
QByteArray reglages();                                         // word/settings.xml
QByteArray pied_de_page(const QList<ElementXml>& paragraphes); // word/footer1.xml
QByteArray proprietes_coeur(const ProprietesDocx& p);          // docProps/core.xml
QByteArray proprietes_application(const ProprietesDocx& p);    // docProps/app.xml

// word/document.xml around the body: the opening up to <w:body>, and the closing with the
// section properties (page size, margins, footer reference).
void debut_document(QXmlStreamWriter& xml);
void fin_document(QXmlStreamWriter& xml, const SectionDocx& section, bool avec_pied);

} // namespace parties_docx
