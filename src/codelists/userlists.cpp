#include "codelists.h"

// The lists of who works with the program and where: users, their profiles and the branches.

namespace codelists {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

} // namespace

std::vector<forms::CodeListDefinition> userCodeLists()
{
    using Kind = forms::EntryField::Kind;
    // The user id, the login name and the password are set in the users' component: here they
    // are read-only, and the password's box and the list never show the stored hash.
    forms::CodeListDefinition users{
        s("operateri"),
        s("operateri"),
        s("Korisnici aplikacije"),
        {
            {.caption = s("ID korisnika :"), .field = s("oper_id"), .readOnly = true},
            {.caption = s("Ime za prijavu :"), .field = s("loginname"), .readOnly = true},
            {.caption = s("Šifra :"), .field = s("sifra"), .width = 20, .kind = Kind::Secret},
            {s("Ime :"), s("ime")},
            {s("Prezime :"), s("prezime")},
            {s("Tel :"), s("tel1")},
            {s("Fax :"), s("fax1")},
            {s("e-mail :"), s("emailadr")},
            {s("Posl :"), s("posl_id")},
        },
    };
    users.hiddenColumns = {s("sifra")};
    return {
        users,
        {s("profiles"), s("profiles"), s("Profili"),
         {
             {s("ID profila :"), s("profile_id")},
             {s("Tip profila :"), s("profile_type")},
             {s("Tip vlasnika:"), s("owner_type")},
             {s("ID vlasnika :"), s("owner_id")},
         }},
        {s("poslovnice"), s("poslovnice"), s("Poslovnice"),
         {
             {s("Šifra:"), s("posl_id")},
             {s("Naziv:"), s("naziv")},
             {s("Adresa:"), s("adresa")},
             {s("Mjesto:"), s("mjesto")},
             forms::onSameRow({QString(), s("postbr")}),
             {s("Tel.:"), s("tel1")},
             {s("Fax.:"), s("fax1")},
         }},
    };
}

} // namespace codelists
