unit ResConsts;

interface

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils, system.sysconst, UNIT10, Unit100, Unit110, Unit20, Unit30, Unit40, Unit50, Unit60,
  Unit70, Unit80, Unit90, Vcl.Consts;

var
  zel_system_sysconst_SRangeError : string;
  zel_UNIT10_SOther : string;
  zel_Unit10_SText : string;
  zel_Unit20_SText : string;
  zel_Unit30_SText : string;
  zel_Unit40_SText : string;
  zel_Unit50_SText : string;
  zel_Unit60_SText : string;
  zel_Unit70_SText : string;
  zel_Unit80_SText : string;
  zel_Unit90_SText : string;
  zel_Unit100_SText : string;
  zel_Unit110_SText : string;
  zel_Vcl_Consts_SMsgDlgCancel : string;
  zel_Vcl_Consts_SMsgDlgOK : string;

procedure LanguageChanged;
begin
  with LanguageManager do
  begin
    zel_system_sysconst_SRangeError := LangText('@system.sysconst.SRangeError',system.sysconst.SRangeError);
    LangResourceStr(@system.sysconst.SRangeError, PChar(zel_system_sysconst_SRangeError));
    zel_UNIT10_SOther := LangText('@UNIT10.SOther',UNIT10.SOther);
    LangResourceStr(@UNIT10.SOther, PChar(zel_UNIT10_SOther));
    zel_Unit10_SText := LangText('@Unit10.SText',Unit10.SText);
    LangResourceStr(@Unit10.SText, PChar(zel_Unit10_SText));
    zel_Unit20_SText := LangText('@Unit20.SText',Unit20.SText);
    LangResourceStr(@Unit20.SText, PChar(zel_Unit20_SText));
    zel_Unit30_SText := LangText('@Unit30.SText',Unit30.SText);
    LangResourceStr(@Unit30.SText, PChar(zel_Unit30_SText));
    zel_Unit40_SText := LangText('@Unit40.SText',Unit40.SText);
    LangResourceStr(@Unit40.SText, PChar(zel_Unit40_SText));
    zel_Unit50_SText := LangText('@Unit50.SText',Unit50.SText);
    LangResourceStr(@Unit50.SText, PChar(zel_Unit50_SText));
    zel_Unit60_SText := LangText('@Unit60.SText',Unit60.SText);
    LangResourceStr(@Unit60.SText, PChar(zel_Unit60_SText));
    zel_Unit70_SText := LangText('@Unit70.SText',Unit70.SText);
    LangResourceStr(@Unit70.SText, PChar(zel_Unit70_SText));
    zel_Unit80_SText := LangText('@Unit80.SText',Unit80.SText);
    LangResourceStr(@Unit80.SText, PChar(zel_Unit80_SText));
    zel_Unit90_SText := LangText('@Unit90.SText',Unit90.SText);
    LangResourceStr(@Unit90.SText, PChar(zel_Unit90_SText));
    zel_Unit100_SText := LangText('@Unit100.SText',Unit100.SText);
    LangResourceStr(@Unit100.SText, PChar(zel_Unit100_SText));
    zel_Unit110_SText := LangText('@Unit110.SText',Unit110.SText);
    LangResourceStr(@Unit110.SText, PChar(zel_Unit110_SText));
    zel_Vcl_Consts_SMsgDlgCancel := LangText('@Vcl.Consts.SMsgDlgCancel',Vcl.Consts.SMsgDlgCancel);
    LangResourceStr(@Vcl.Consts.SMsgDlgCancel, PChar(zel_Vcl_Consts_SMsgDlgCancel));
    zel_Vcl_Consts_SMsgDlgOK := LangText('@Vcl.Consts.SMsgDlgOK',Vcl.Consts.SMsgDlgOK);
    LangResourceStr(@Vcl.Consts.SMsgDlgOK, PChar(zel_Vcl_Consts_SMsgDlgOK));
  end;
end;

end.
